#pragma once

#include <QUndoCommand>

#include "survey/mapview/DocumentSnapshot.h"

class QUndoStack;

// What an undo step hands its document states back to.
class ISnapshotTarget {
public:
    virtual void RestoreSnapshot(const DocumentSnapshot& snapshot) = 0;

protected:
    ~ISnapshotTarget() = default;
};

// One user action on the document, pushed once the action is done: the first redo does
// nothing, later ones restore the state after it, undo the state before it.
class DocumentStep final : public QUndoCommand {
public:
    // `changesFile` is false for an action a saved file would not show (a new, empty survey).
    DocumentStep(const QString& text, DocumentSnapshot before, DocumentSnapshot after,
                 bool changesFile, ISnapshotTarget& target);

    void undo() override;
    void redo() override;
    bool ChangesFile() const { return m_bChangesFile; }
    // Steps of one merge id pushed one after another become one step, e.g. a gauge's range dragged.
    void SetMergeId(int id) { m_nMergeId = id; }
    int id() const override { return m_nMergeId; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    DocumentSnapshot m_before;
    DocumentSnapshot m_after;
    bool m_bChangesFile;
    bool m_bDone = true;
    int m_nMergeId = -1;
    ISnapshotTarget& m_target;
};

// Whether the document differs from its saved state: some step between the stack's clean
// state and its current state changes the file, or the clean state is out of reach.
bool StackDiffersFromSaved(const QUndoStack& stack);
