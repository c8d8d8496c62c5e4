/*
 * Flattens the accessibility objects below a root into a list and prints that list as indented
 * text. Walk appends an object before it descends into its children, and AccessibleTreeLines
 * rebuilds the nesting from the stored depth alone, so the order of the list carries the tree.
 */
#include "tests/support/AccessibleTree.h"

#include <QAccessible>
#include <QMetaEnum>

namespace {

QString RoleName(QAccessible::Role role)
{
    const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key != nullptr ? QString::fromLatin1(key) : QString::number(role);
}

QString ValueOf(QAccessibleInterface& node)
{
    // An object with a numeric range shows it beside the value: 5 within 0 to 10 gives "5
    // [0..10]".
    if (QAccessibleValueInterface* value = node.valueInterface()) {
        return QStringLiteral("%1 [%2..%3]")
            .arg(value->currentValue().toString(), value->minimumValue().toString(),
                 value->maximumValue().toString());
    }
    return node.text(QAccessible::Value);
}

QString LabelOf(QAccessibleInterface& node)
{
    const auto labels = node.relations(QAccessible::Label);
    // Each relation pairs an object with its relation flags; of several labels only the first
    // counts.
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

void Walk(QAccessibleInterface* node, int depth, int limit, QList<AccessibleNode>& nodes)
{
    // An invisible object hides its whole subtree. The limit counts the nodes of the entire walk,
    // since every level shares one list.
    if (node == nullptr || !node->isValid() || nodes.size() >= limit || node->state().invisible) {
        return;
    }
    nodes.append({depth, RoleName(node->role()), node->text(QAccessible::Name), ValueOf(*node),
                  LabelOf(*node), static_cast<bool>(node->state().focusable),
                  static_cast<bool>(node->state().editable)});
    for (int i = 0; i < node->childCount(); ++i) {
        Walk(node->child(i), depth + 1, limit, nodes);
    }
}

} // namespace

QList<AccessibleNode> WalkAccessibleTree(QAccessibleInterface* root, int limit)
{
    QList<AccessibleNode> nodes;
    Walk(root, 0, limit, nodes);
    return nodes;
}

QStringList AccessibleTreeLines(const QList<AccessibleNode>& nodes)
{
    QStringList lines;
    for (const AccessibleNode& node : nodes) {
        QString line = QString(node.depth * 2, u' ') + node.role;
        line +=
            QStringLiteral(" \"%1\"").arg(QString(node.name).replace(u'\t', QStringLiteral("\\t")));
        if (!node.value.isEmpty()) {
            line += QStringLiteral(" = ") + node.value;
        }
        if (!node.label.isEmpty()) {
            line += QStringLiteral(" (label \"%1\")").arg(node.label);
        }
        lines << line;
    }
    return lines;
}
