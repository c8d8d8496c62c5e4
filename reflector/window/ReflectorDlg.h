#pragma once

#include <QDialog>
#include <QIcon>

#include "reflector/core/EchoStatus.h"

class QLabel;
class CReflector;
class IStartupChoices;

// Dialog 102, echomat's status window: what the service does, where beacons go, which link is
// announced. Exit, Enter, Escape and the close box all end the program.
class CReflectorDlg final : public QDialog, public IStatusSink {
    Q_OBJECT

public:
    CReflectorDlg(CReflector& reflector, IStartupChoices& choices, QWidget* parent = nullptr);
    ~CReflectorDlg() override;

    // Applies the start-up choices, starts the beacon and fills in the texts; call once,
    // before the window is shown.
    void OnInitDialog();

    void SetStatus(std::string_view text) override;

private:
    void ApplyStartupChoices();

    CReflector& m_reflector;
    IStartupChoices& m_choices;
    QIcon m_hIcon;
    QLabel* m_status;
    QLabel* m_broadcast;
    QLabel* m_link;
};
