#pragma once

#include <memory>

#include "survey/mapview/CMapView.h"
#include "survey/settings/AppSettings.h"
#include "tests/support/FakeMeasurement.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/ScriptedPrompts.h"

// What a map view is built with, as stand-ins a test can read and steer.
struct ViewCollaborators {
    // No access point discovery: these tests open no sockets. Their maps follow the classic
    // rule, whose triangles they know; the smooth style's tests choose it.
    ViewCollaborators()
    {
        settings.ApManagerHost.clear();
        settings.MapStyle = static_cast<int>(MeshStyle::Classic);
    }

    std::unique_ptr<CMapView> MakeView()
    {
        auto view =
            std::make_unique<CMapView>(settings, prompts, FakeMeasurementFactory(measurement));
        view->SetProgramLauncher(launcher);
        view->CreateView();
        return view;
    }

    AppSettings settings;
    ScriptedPrompts prompts;
    FakeMeasurementLog measurement;
    RecordingLauncher launcher;
};
