#pragma once

#include <QAccessibleWidget>

class CMapView;

// What a screen reader hears of the map: its survey's title as the name; as the description the
// walk in progress, else the selected point, else the keyboard cursor's place.
class MapViewAccessible final : public QAccessibleWidget {
public:
    explicit MapViewAccessible(CMapView* view);

    QString text(QAccessible::Text t) const override;
    // Sends a change event for the name or the description when either differs from what was
    // last sent.
    void Announce();

private:
    CMapView& View() const;

    QString m_strAnnouncedName;
    QString m_strAnnouncedDescription;
};

// Lets Qt's accessibility find MapViewAccessible for every map view; calling it again is harmless.
void InstallMapViewAccessibility();
// Tells an attached screen reader what changed on the map; nothing when none listens.
void AnnounceMapChanges(CMapView& view);
