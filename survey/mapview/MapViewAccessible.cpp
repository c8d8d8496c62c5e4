/*
 * Describes the map to assistive technology, both when asked and when something changes. The
 * factory makes one interface for a map view; its text() works the answer out afresh from the view
 * and its document on each call. Announce compares those answers with the strings last sent and
 * raises events only for differences. InstallMapViewAccessibility has to run before Qt first asks
 * for a map view's interface, since Qt keeps the interface it gets for an object.
 */
#include "survey/mapview/MapViewAccessible.h"

#include "survey/document/StabilityText.h"
#include "survey/mapview/CMapView.h"
#include "survey/render/SurveyText.h"

namespace {

QString DescribePoint(const MapPoint& point)
{
    const QString name = FromCp1252(point.m_strName);
    const QString where =
        QStringLiteral("%1 x %2").arg(QString::number(point.m_x), QString::number(point.m_y));
    if (point.m_nKind == PK_ACCESS_POINT) {
        // Both strings go into one arg call, which fills the markers in a single pass. With
        // chained calls a point named "A%2" would have its own "%2" replaced by the position.
        return CMapView::tr("Selected access point %1 at %2").arg(name, where);
    }
    return CMapView::tr("Selected sample point %1 at %2, %3 KB/s, %4")
        .arg(name, where, QString::number(point.m_nThroughput),
             QString::fromStdString(StabilityText(point.m_nStability)));
}

QAccessibleInterface* MapViewFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("CMapView") && object->isWidgetType()) {
        return new MapViewAccessible(static_cast<CMapView*>(object));
    }
    // A null result lets Qt go on to its other factories.
    return nullptr;
}

} // namespace

MapViewAccessible::MapViewAccessible(CMapView* view) : QAccessibleWidget(view, QAccessible::Canvas)
{
}

CMapView& MapViewAccessible::View() const
{
    // The cast holds because the constructor accepts nothing but a CMapView.
    return *static_cast<CMapView*>(object());
}

QString MapViewAccessible::text(QAccessible::Text t) const
{
    const SurveyDocument& document = View().Document();
    switch (t) {
    case QAccessible::Name:
        return document.m_strTitle.empty()
                   ? CMapView::tr("Map")
                   : CMapView::tr("Map of %1").arg(FromCp1252(document.m_strTitle));
    // The first text that applies wins, so a selected point is not described while a walk has a
    // status to report.
    case QAccessible::Description:
        if (QString walk = View().WalkStatusText(); !walk.isEmpty()) {
            return walk;
        }
        if (document.m_pSelection != nullptr) {
            return DescribePoint(*document.m_pSelection);
        }
        if (const std::optional<QPoint> cursor = View().KeyboardCursorMapPosition()) {
            return CMapView::tr("Cursor at %1 x %2")
                .arg(QString::number(cursor->x()), QString::number(cursor->y()));
        }
        return CMapView::tr("No point selected");
    default:
        return QAccessibleWidget::text(t);
    }
}

// The stored strings start empty, so the first call reports the texts as changes too. Each string
// is stored before its event goes out, so a nested call during the event finds no difference and
// does not send it again.
void MapViewAccessible::Announce()
{
    const std::pair<QAccessible::Text, QString*> texts[] = {
        {QAccessible::Name, &m_strAnnouncedName},
        {QAccessible::Description, &m_strAnnouncedDescription}};
    for (const auto& [kind, announced] : texts) {
        const QString now = text(kind);
        if (now == *announced) {
            continue;
        }
        *announced = now;
        QAccessibleEvent changed(this, kind == QAccessible::Name ? QAccessible::NameChanged
                                                                 : QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void InstallMapViewAccessibility()
{
    // The initialiser of a static local runs once, which keeps repeated calls from installing the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(MapViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void AnnounceMapChanges(CMapView& view)
{
    if (!QAccessible::isActive()) {
        return;
    }
    // The cast gives null when there is no interface or it is of another class, and then nothing
    // is announced.
    if (auto* map =
            dynamic_cast<MapViewAccessible*>(QAccessible::queryAccessibleInterface(&view))) {
        map->Announce();
    }
}
