#pragma once

#include <QString>
#include <QStringList>

class QAccessibleInterface;

// One visible object of an accessibility tree as a screen reader meets it.
struct AccessibleNode {
    int depth = 0;
    QString role;
    QString name;
    QString value;
    // The text of the label that names it, where one does (Linux names a combo box by its text).
    QString label;
    bool focusable = false;
    bool editable = false;
};

// The visible objects under `root`, depth first, at most `limit` of them.
QList<AccessibleNode> WalkAccessibleTree(QAccessibleInterface* root, int limit = 2000);

// One line per node: indent, role, "name", = value, (label "text").
QStringList AccessibleTreeLines(const QList<AccessibleNode>& nodes);
