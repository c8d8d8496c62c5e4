#include "survey/mapview/UndoCommands.h"

#include <algorithm>

#include <QUndoStack>

DocumentStep::DocumentStep(const QString& text, DocumentSnapshot before, DocumentSnapshot after,
                           bool changesFile, ISnapshotTarget& target)
    : QUndoCommand(text), m_before(std::move(before)), m_after(std::move(after)),
      m_bChangesFile(changesFile), m_target(target)
{
}

void DocumentStep::undo()
{
    m_bDone = false;
    m_target.RestoreSnapshot(m_before);
}

// The push itself finds the action already done.
void DocumentStep::redo()
{
    if (m_bDone) {
        return;
    }
    m_bDone = true;
    m_target.RestoreSnapshot(m_after);
}

bool DocumentStep::mergeWith(const QUndoCommand* other)
{
    const auto* step = dynamic_cast<const DocumentStep*>(other);
    if (step == nullptr || step->id() != id()) {
        return false;
    }
    m_after = step->m_after;
    m_bChangesFile = m_bChangesFile || step->m_bChangesFile;
    return true;
}

bool StackDiffersFromSaved(const QUndoStack& stack)
{
    const int clean = stack.cleanIndex();
    if (clean < 0) {
        return true;
    }
    const int from = std::min(clean, stack.index());
    const int to = std::max(clean, stack.index());
    for (int i = from; i < to; ++i) {
        const auto* step = dynamic_cast<const DocumentStep*>(stack.command(i));
        if (step == nullptr || step->ChangesFile()) {
            return true;
        }
    }
    return false;
}
