#include "survey/mapview/UndoCommands.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QUndoStack>

DocumentStep::DocumentStep(const QString& text, DocumentSnapshot before, DocumentSnapshot after,
                           ISnapshotTarget& target)
    : QUndoCommand(text), m_before(std::make_shared<DocumentSnapshot>(std::move(before))),
      m_after(std::make_shared<DocumentSnapshot>(std::move(after))), m_target(target),
      m_nBytes(sizeof(DocumentStep) + SnapshotBytes(*m_before) + SnapshotBytes(*m_after))
{
}

DocumentStep::DocumentStep(const DocumentStep& other)
    : QUndoCommand(other.text()), m_before(other.m_before), m_after(other.m_after),
      m_bDone(other.m_bDone), m_bStartsAnew(other.m_bStartsAnew), m_nMergeId(other.m_nMergeId),
      m_subject(other.m_subject), m_target(other.m_target), m_nBytes(other.m_nBytes)
{
}

std::unique_ptr<DocumentStep> DocumentStep::Copy() const
{
    return std::unique_ptr<DocumentStep>(new DocumentStep(*this));
}

void DocumentStep::undo()
{
    m_bDone = false;
    m_target.RestoreSnapshot(*m_before);
}

// The push itself finds the action already done.
void DocumentStep::redo()
{
    if (m_bDone) {
        return;
    }
    m_bDone = true;
    m_target.RestoreSnapshot(*m_after);
}

void DocumentStep::SetMergeId(int id, PointRef subject)
{
    m_nMergeId = id;
    m_subject = subject;
}

// A merge that brings the document back to where the step began leaves no step at all.
bool DocumentStep::mergeWith(const QUndoCommand* other)
{
    const auto* step = dynamic_cast<const DocumentStep*>(other);
    if (step == nullptr || step->m_bStartsAnew || step->id() != id() ||
        step->m_subject != m_subject) {
        return false;
    }
    m_nBytes = m_nBytes - SnapshotBytes(*m_after) + SnapshotBytes(*step->m_after);
    m_after = step->m_after;
    setObsolete(SameContents(*m_before, *m_after));
    return true;
}

void DocumentStep::PushApart(QUndoStack& stack)
{
    const bool startsAnew = std::exchange(m_bStartsAnew, true);
    stack.push(this);
    m_bStartsAnew = startsAnew;
}

namespace {

// The index of the oldest step kept: the newest steps that fit the budget, and at least one.
int FirstKeptStep(const QUndoStack& stack, std::size_t budget)
{
    std::size_t total = 0;
    int first = stack.count();
    for (int i = stack.count() - 1; i >= 0; --i) {
        const auto* step = dynamic_cast<const DocumentStep*>(stack.command(i));
        total += step == nullptr ? 0 : step->Bytes();
        if (total > budget && first < stack.count()) {
            break;
        }
        first = i;
    }
    return first;
}

} // namespace

// QUndoStack drops steps only by count, and its limit is fixed once a step is in; so the kept
// steps are copied, sharing their states, into the cleared stack.
void BoundHistory(QUndoStack& stack, std::size_t budget)
{
    if (stack.index() != stack.count()) {
        return;
    }
    const int first = FirstKeptStep(stack, budget);
    if (first == 0) {
        return;
    }
    std::vector<std::unique_ptr<DocumentStep>> kept;
    for (int i = first; i < stack.count(); ++i) {
        kept.push_back(dynamic_cast<const DocumentStep&>(*stack.command(i)).Copy());
    }
    const int clean = stack.cleanIndex() - first;
    stack.clear();
    if (clean < 0) {
        stack.resetClean();
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (static_cast<int>(i) == clean) {
            stack.setClean();
        }
        kept[i].release()->PushApart(stack);
    }
    if (static_cast<std::size_t>(clean) == kept.size()) {
        stack.setClean();
    }
}
