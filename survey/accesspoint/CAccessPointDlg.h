#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "survey/accesspoint/IApTelnetSink.h"
#include "survey/accesspoint/core/ApReplies.h"
#include "survey/accesspoint/core/ApSearchStatus.h"

class CApTelnetClient;
class CIpAddressCtrl;
class QLabel;
class QLineEdit;
class QListWidget;

// Where discovery looks and with what it logs in.
struct ApDiscoverySettings {
    // The access-point manager asked for the address table; empty: no discovery.
    std::string managerHost;
    std::string password;
};

// "AP Details": the name and address of an access point, and the access points of the network,
// found while the dialog is open: the manager's address table first, then each address's own
// name. Picking a found one fills in its name and address. Fields move to the controls on
// UpdateData(false) and back on OK.
class CAccessPointDlg final : public QDialog, public IApTelnetSink {
    Q_OBJECT

public:
    // Runs a dialog modally; true on OK. The password dialog goes through it.
    using DialogRunner = std::function<bool(QDialog&)>;

    CAccessPointDlg(ApDiscoverySettings discovery, DialogRunner runDialog,
                    QWidget* parent = nullptr);
    ~CAccessPointDlg() override;

    void UpdateData(bool saveAndValidate);
    // Fills the controls and starts discovery; runs when the dialog is first shown.
    void OnInitDialog();
    void accept() override;
    void done(int result) override;

    QLineEdit& NameEdit() { return *m_pName; }
    std::size_t ClientCount() const { return m_clients.size(); }

    void OnTelnetFailed(CApTelnetClient& client, const std::string& host) override;
    void OnTelnetReply(CApTelnetClient& client, const std::string& host,
                       const std::string& text) override;
    bool GetTelnetPassword(const std::string& host, char* buffer, std::size_t size) override;

    QString m_strName;
    ApAddress m_abAddress{};
    QString m_strPosition = QStringLiteral("000 x 000");
    bool m_bListing = true;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StartClient(const std::string& host, const char* command);
    void StartQueries(const std::string& managerReply);
    void AddEntry(const QString& text, const std::string& host);
    void OnSelectionChanged();
    void OnDoubleClicked();
    void DeleteClients();
    void OnClientEnded(const std::string& host, const QString& reason);
    void ShowSearch();

    ApDiscoverySettings m_discovery;
    DialogRunner m_runDialog;
    bool m_bInitialised = false;
    std::vector<std::unique_ptr<CApTelnetClient>> m_clients;
    QLineEdit* m_pName;
    CIpAddressCtrl* m_pAddress;
    QListWidget* m_pFound;
    // Where the search stands, under the list.
    QLabel* m_pSearch;
    ApSearchStatus m_search;
    QLabel* m_pPosition;
};
