#pragma once

#include <cstddef>
#include <memory>

#include <QUndoCommand>

#include "survey/mapview/DocumentSnapshot.h"

class QUndoStack;

// The kinds of step that merge with their like pushed next.
inline constexpr int kNoMerge = -1;
inline constexpr int kMergeDraggedColourScale = 1;
inline constexpr int kMergeMovePoint = 2;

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
    DocumentStep(const QString& text, DocumentSnapshot before, DocumentSnapshot after,
                 ISnapshotTarget& target);

    void undo() override;
    void redo() override;
    // Steps of one merge id and subject pushed one after another become one step, e.g. the
    // moves of one point or a gauge's range dragged.
    void SetMergeId(int id, PointRef subject = {});
    int id() const override { return m_nMergeId; }
    bool mergeWith(const QUndoCommand* other) override;
    // Another action came between this step and the one before it: they stay apart.
    void StartAnew() { m_bStartsAnew = true; }
    // The memory the step's two states hold, counted when they are set: the history weighs
    // every step at every push.
    std::size_t Bytes() const { return m_nBytes; }
    // The same step, sharing its states, for a history rebuilt without its oldest steps.
    std::unique_ptr<DocumentStep> Copy() const;
    // Pushes the step without merging it into the one below.
    void PushApart(QUndoStack& stack);

private:
    DocumentStep(const DocumentStep& other);

    std::shared_ptr<const DocumentSnapshot> m_before;
    std::shared_ptr<const DocumentSnapshot> m_after;
    bool m_bDone = true;
    bool m_bStartsAnew = false;
    int m_nMergeId = kNoMerge;
    PointRef m_subject;
    ISnapshotTarget& m_target;
    std::size_t m_nBytes;
};

// Drops the oldest steps until the history holds at most `budget` bytes, the newest step always
// kept; only right after a push, while nothing is left to redo. The clean state moves with the
// steps, or is out of reach once its step is dropped.
void BoundHistory(QUndoStack& stack, std::size_t budget);
