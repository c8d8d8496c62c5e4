// Walk mode: a click (or Enter at the keyboard cursor) marks where the surveyor stands, the
// walk's timer takes samples on the way, and each waypoint places those taken since the last one
// along the segment it ends, as one undo step. Space pauses and resumes, Escape or Stop ends.
#include <QAction>
#include <QPainter>
#include <QTimer>

#include "survey/document/SurveyWalks.h"
#include "survey/mapview/CMapView.h"
#include "survey/mapview/CWalkDlg.h"
#include "survey/mapview/IViewPrompts.h"
#include "survey/mapview/MapViewAccessible.h"
#include "survey/mapview/ViewLog.h"
#include "survey/render/SurveyText.h"
#include "survey/settings/AppSettings.h"

namespace {

constexpr int kWaypointRadius = 4;

// Zero takes the plural as well: 0 gives "0 samples", 1 gives "1 sample". The status text and the
// note on a walk's end both word their counts through here.
QString SampleCount(std::size_t count)
{
    return count == 1 ? CMapView::tr("1 sample") : CMapView::tr("%1 samples").arg(count);
}

WalkPoint ToWalkPoint(QPoint map)
{
    return {map.x(), map.y()};
}

// A null survey gives an empty list, which ChangeWalk takes as nothing to do. The names come out
// of code page 1252 here and go back into it when one is chosen.
QStringList WalkList(const Survey* survey)
{
    QStringList walks;
    if (survey != nullptr) {
        for (const std::string& walk : WalkNames(*survey)) {
            walks.append(FromCp1252(walk));
        }
    }
    return walks;
}

} // namespace

// The clock starts once here and not with each walk, so the times handed to m_walk count from the
// view's set-up. The timer is made but left idle; StartWalk starts it and EndWalk stops it.
void CMapView::CreateWalk()
{
    m_walkClock.start();
    m_pWalkTimer = new QTimer(this);
    // Qt's default coarse timer may be off by about 5 percent, 50 ms in a second; a precise one
    // aims at the millisecond.
    m_pWalkTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pWalkTimer, &QTimer::timeout, this, &CMapView::TakeWalkSample);
}

// The source must count in milliseconds, as the built-in clock does. An empty function brings the
// built-in clock back. Changing it during a walk would mix the readings of two clocks.
void CMapView::SetWalkClock(std::function<std::int64_t()> clock)
{
    m_walkClockSource = std::move(clock);
}

std::int64_t CMapView::WalkClockMs() const
{
    return m_walkClockSource ? m_walkClockSource() : m_walkClock.elapsed();
}

QString CMapView::WalkStatusText() const
{
    // There is no default, so the compiler can warn when a state is added. AwaitingStart leaves
    // the switch for the text at the end.
    switch (m_walk.GetState()) {
    case WalkTrack::State::Idle:
        return {};
    case WalkTrack::State::Walking:
        return tr("Walking: %1 since the last waypoint")
            .arg(SampleCount(m_walk.SamplesSinceWaypoint()));
    case WalkTrack::State::Paused:
        return tr("Walk paused: %1 since the last waypoint; Space resumes")
            .arg(SampleCount(m_walk.SamplesSinceWaypoint()));
    case WalkTrack::State::AwaitingStart:
        break;
    }
    return tr("Walk resumed: click or press Enter where you stand to go on");
}

// The text is read from m_walk at the moment of the call, so callers change the walk first and
// announce it afterwards.
void CMapView::AnnounceWalk()
{
    Q_EMIT WalkStatusChanged(WalkStatusText());
    AnnounceMapChanges(*this);
}

// The first click starts a walk where the surveyor stands; the others mark waypoints.
void CMapView::WalkClickAt(QPoint client)
{
    // ClientToMap rewrites its argument, so a copy of the click is converted.
    QPoint map = client;
    ClientToMap(map);
    if (m_walk.IsActive()) {
        PlaceWalkSegment(ToWalkPoint(map));
    } else {
        StartWalk(ToWalkPoint(map));
    }
}

// Without a current survey the user gets a note and nothing else changes, neither the timer nor
// the walk.
void CMapView::StartWalk(WalkPoint at)
{
    Survey* survey = m_document.m_pCurrentSurvey;
    if (survey == nullptr) {
        Q_EMIT StatusNote(tr("No survey is selected: choose one in the survey bar to walk it."));
        return;
    }
    // The view remembers the survey without owning it: later segments are added to it, and
    // EndWalkOffItsSurvey compares it with the current one.
    m_pWalkSurvey = survey;
    m_walk.Start(NextWalkName(*survey), at, WalkClockMs());
    m_pWalkTimer->start(m_settings.WalkIntervalMs);
    qCDebug(lcView) << "walk started:" << FromCp1252(m_walk.Name());
    Q_EMIT WalkingChanged(true);
    viewport()->update();
    AnnounceWalk();
}

// MarkWaypoint hands back the samples that now have a place. When there are none, the document
// stays untouched and no undo step is pushed.
void CMapView::PlaceWalkSegment(WalkPoint at)
{
    const std::vector<MapPoint> placed = m_walk.MarkWaypoint(at, WalkClockMs());
    // The repaint is asked for even when no sample was placed, because PaintWalk draws the
    // waypoints themselves.
    viewport()->update();
    if (!placed.empty()) {
        // The snapshot is what undo returns to, so it must be taken before the first sample is
        // added.
        DocumentSnapshot before = Snapshot();
        for (const MapPoint& point : placed) {
            m_pWalkSurvey->AddSample(point);
        }
        // One rebuild after the whole batch serves all its samples, and it has to come before the
        // map is rendered from it.
        BuildColourMesh(*m_pWalkSurvey);
        RenderMap();
        PushStep(QStringLiteral("Walk Segment"), std::move(before));
    }
    qCDebug(lcView) << "walk waypoint:" << placed.size() << "samples placed";
    AnnounceWalk();
}

void CMapView::TakeWalkSample()
{
    // The setting is read again on each tick, so a new interval takes hold during a walk without
    // restarting it.
    m_pWalkTimer->setInterval(m_settings.WalkIntervalMs);
    const MapPoint sample = FrozenSample({});
    // Ticks go on during a pause, since the timer runs until EndWalk. The status is announced
    // again just when TakeSample reports true.
    if (m_walk.TakeSample(sample, WalkClockMs())) {
        qCDebug(lcView) << "walk sample:" << (IsNoCoverage(sample) ? "no coverage" : "live");
        AnnounceWalk();
    }
}

void CMapView::ToggleWalkPause()
{
    m_walk.TogglePause(WalkClockMs());
    AnnounceWalk();
}

// Samples no waypoint placed have no place: they are dropped, and the user is told.
void CMapView::EndWalk()
{
    if (!m_walk.IsActive()) {
        return;
    }
    // The name is read while the walk is still active, for the note below.
    const QString name = FromCp1252(m_walk.Name());
    const std::size_t dropped = m_walk.End();
    // The pointer is dropped with the walk, so it can't outlast the survey it refers to while no
    // walk is on.
    m_pWalkSurvey = nullptr;
    m_pWalkTimer->stop();
    Q_EMIT WalkingChanged(false);
    viewport()->update();
    AnnounceWalk();
    // The note follows the announcement, whose status text is meant for the walk's new state, so
    // the news of the left-out samples comes last.
    if (dropped > 0) {
        Q_EMIT StatusNote(tr("%1 ended: %2 after the last waypoint had no place and were left out.")
                              .arg(name, SampleCount(dropped)));
    }
}

// The walk's points go to the survey it started in; once another is current, or its survey is
// gone, the walk ends.
void CMapView::EndWalkOffItsSurvey()
{
    // The addresses alone are compared, and EndWalk doesn't read the survey either, which matters
    // when it has already been deleted.
    if (m_walk.IsActive() && m_document.m_pCurrentSurvey != m_pWalkSurvey) {
        EndWalk();
    }
}

// In Walk mode Enter marks a waypoint, Space pauses and Escape ends the walk.
bool CMapView::HandleWalkKey(int key)
{
    if (m_nEditMode != EditMode::Walk) {
        return false;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The pointer or keyboard cursor may lie outside the window. Then no waypoint is marked
        // and the note tells how to place it, but the key still counts as handled.
        if (const QPoint at = CursorClientPos(); viewport()->rect().contains(at)) {
            WalkClickAt(at);
        } else {
            Q_EMIT StatusNote(tr("Walk: put the pointer or the keyboard cursor (arrow keys) where "
                                 "you stand, then press Enter."));
        }
        return true;
    case Qt::Key_Space:
        // With no walk under way, Space and Escape are reported as not handled, which leaves them
        // free for other uses.
        if (!m_walk.IsActive()) {
            return false;
        }
        ToggleWalkPause();
        return true;
    case Qt::Key_Escape:
        if (!m_walk.IsActive()) {
            return false;
        }
        EndWalk();
        return true;
    default:
        return false;
    }
}

// The lines walked, and the waypoint the next segment starts from.
void CMapView::PaintWalk(QPainter& painter) const
{
    if (!m_walk.IsActive()) {
        return;
    }
    // Pen, brush and smoothing are restored at the end, as paintEvent goes on using the same
    // painter for the next layers.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Each line is drawn by itself, so no stroke joins the end of one to the start of the next.
    // The points are converted to window coordinates first, which keeps widths and radii the same
    // at every zoom.
    for (const std::vector<WalkPoint>& line : m_walk.Lines()) {
        QPolygon polygon;
        for (const WalkPoint& point : line) {
            polygon.append(MapToClient({point.x, point.y}));
        }
        painter.setPen(
            QPen(QColor(0x15, 0x65, 0xc0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A polyline isn't filled, so the white brush left from the line before does no harm.
        painter.drawPolyline(polygon);
        painter.setBrush(Qt::white);
        painter.setPen(QPen(QColor(0x15, 0x65, 0xc0), 2));
        for (const QPoint& corner : polygon) {
            painter.drawEllipse(corner, kWaypointRadius, kWaypointRadius);
        }
    }
    // An active walk must hold at least one line, and outside AwaitingStart that line must hold a
    // point; back() on an empty vector is undefined.
    const std::vector<WalkPoint>& last = m_walk.Lines().back();
    // While a new start is awaited the next segment has no beginning yet, so nothing is marked.
    // Otherwise a filled disc of radius 6 covers the white one of radius 4.
    if (m_walk.GetState() != WalkTrack::State::AwaitingStart) {
        painter.setBrush(QColor(0x15, 0x65, 0xc0));
        painter.drawEllipse(MapToClient({last.back().x, last.back().y}), kWaypointRadius + 2,
                            kWaypointRadius + 2);
    }
    painter.restore();
}

void CMapView::UpdateWalkActions()
{
    const Survey* survey = m_document.m_pCurrentSurvey;
    const bool hasWalks = survey != nullptr && HasWalk(*survey);
    m_actions.at(ID_SURVEY_RENAME_WALK)->setEnabled(hasWalks);
    m_actions.at(ID_SURVEY_DELETE_WALK)->setEnabled(hasWalks);
}

void CMapView::OnRenameWalk()
{
    ChangeWalk(true);
}

void CMapView::OnDeleteWalk()
{
    ChangeWalk(false);
}

// The walk the dialog chose, renamed or removed as one step.
void CMapView::ChangeWalk(bool rename)
{
    Survey* survey = m_document.m_pCurrentSurvey;
    const QStringList walks = WalkList(survey);
    // An empty list also stands for a null survey, so survey can be dereferenced from here on.
    if (walks.isEmpty()) {
        return;
    }
    CWalkDlg dialog(rename ? CWalkDlg::Purpose::Rename : CWalkDlg::Purpose::Delete, walks, this);
    if (!m_prompts.RunDialog(dialog) || !dialog.CanAccept()) {
        return;
    }
    // The walk ends after the user has confirmed, so a cancelled dialog leaves it running. It ends
    // before the snapshot and before any walk in the survey is changed.
    EndWalk();
    DocumentSnapshot before = Snapshot();
    const std::string walk = ToCp1252(dialog.ChosenWalk());
    if (rename) {
        RenameWalk(*survey, walk, ToCp1252(dialog.NewName()));
    } else {
        // The selection may point at a sample that is about to be removed, so it is cleared first.
        m_document.m_pSelection = nullptr;
        RemoveWalk(*survey, walk);
        // Removing points changes what the colours are built from; a new name doesn't, so renaming
        // skips this.
        BuildColourMesh(*survey);
    }
    RenderMap();
    PushStep(rename ? QStringLiteral("Rename Walk") : QStringLiteral("Delete Walk"),
             std::move(before));
}
