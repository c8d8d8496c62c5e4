#pragma once

#include <memory>

#include <QListWidget>

#include "FakeControls.h"
#include "tests/support/ScriptedPrompts.h"
#include "survey/mapview/CMapView.h"
#include "survey/settings/AppSettings.h"

// What a map view is built with, as stand-ins a test can read and steer.
struct ViewCollaborators {
    std::unique_ptr<CMapView> MakeView()
    {
        return std::make_unique<CMapView>(throughput, stability, filterBar, settings, prompts,
                                          surveyList);
    }

    FakeGauge throughput;
    FakeGauge stability;
    FakeFilterBar filterBar;
    AppSettings settings;
    ScriptedPrompts prompts;
    QListWidget surveyList;
};
