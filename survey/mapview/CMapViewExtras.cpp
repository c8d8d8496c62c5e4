// What the survey keeps beyond the layout's fields: its own colour scale, its scale in metres
// and its site facts.
#include <QFile>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/ViewLog.h"
#include "survey/settings/AppSettings.h"

// Used both to give a new survey its scale and to compare an opened one against the settings.
SurveyColourScale UserColourScale(const AppSettings& settings)
{
    return {RangeOf(settings.m_throughput), RangeOf(settings.m_stability)};
}

// The survey's own scale wins for both measures; the user's settings serve only a survey that has
// none.
GaugeRange CMapView::SurveyRange(MeasureKind kind) const
{
    if (const auto& scale = m_document.m_extras.m_colourScale) {
        return kind == MeasureKind::Throughput ? scale->m_throughput : scale->m_stability;
    }
    return RangeOf(m_settings.Measure(kind));
}

GaugeRange CMapView::SurveySignalRange() const
{
    return m_document.m_extras.m_signalScale.value_or(RangeOf(m_settings.m_signal));
}

// Setting the range already held adds no undo step.
void CMapView::SetSurveySignalScale(const GaugeRange& range)
{
    if (m_document.m_extras.m_signalScale != range) {
        ChangeExtras(tr("Signal Scale"),
                     [&range](SurveyExtras& extras) { extras.m_signalScale = range; });
    }
}

// The snapshot has to be taken before the change runs, or undoing the step would bring back the
// changed state.
void CMapView::ChangeExtras(const QString& step, const std::function<void(SurveyExtras&)>& change,
                            int mergeId)
{
    DocumentSnapshot before = Snapshot();
    change(m_document.m_extras);
    PushStep(step, std::move(before), mergeId);
    RenderMap();
}

void CMapView::SetSurveyColourScale(const SurveyColourScale& scale, bool dragged)
{
    // A survey without its own scale never compares equal, so it takes one on even when the
    // numbers match the settings.
    if (m_document.m_extras.m_colourScale == scale) {
        return;
    }
    // Changes made while dragging carry a merge id of their own, and single changes carry none.
    ChangeExtras(
        tr("Colour Scale"), [&scale](SurveyExtras& extras) { extras.m_colourScale = scale; },
        dragged ? kMergeDraggedColourScale : kNoMerge);
    Q_EMIT ColourScaleChanged();
}

// A new survey is made with the user's current colour scale.
void CMapView::StartExtras()
{
    // Clearing comes first, so site facts of the previous document go too and only the two scales
    // are then filled in. No undo step is pushed here.
    m_document.m_extras = {};
    m_document.m_extras.m_colourScale = UserColourScale(m_settings);
    m_document.m_extras.m_signalScale = RangeOf(m_settings.m_signal);
    Q_EMIT ColourScaleChanged();
}

void CMapView::NoteOpenedColourScale()
{
    // Sent even when the opened survey has no scale, since the range in force may have changed
    // with the document. The offer follows only for an own scale that differs from the user's.
    Q_EMIT ColourScaleChanged();
    const auto& scale = m_document.m_extras.m_colourScale;
    if (scale && *scale != UserColourScale(m_settings)) {
        Q_EMIT SurveyColourScaleOffered();
    }
}

void CMapView::ReportSkippedExtensions(const std::string& path,
                                       const std::vector<ExtensionProblem>& problems)
{
    // Each problem gets its own log line, while the user sees one note with the count: three
    // problems make three lines and one note.
    for (const ExtensionProblem& problem : problems) {
        qCWarning(lcView) << "skipped part of" << QFile::decodeName(path.c_str()) << "at byte"
                          << problem.m_nOffset << ":"
                          << QString::fromStdString(problem.m_strReason);
    }
    Q_EMIT StatusNote(tr("%n part(s) of this survey file could not be read and were left out.",
                         nullptr, static_cast<int>(problems.size())));
}
