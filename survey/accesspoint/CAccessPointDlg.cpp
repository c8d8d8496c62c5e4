/*
 * Shows one access point's name and address for editing and, while open, looks for others over
 * telnet. With a manager host set, the first showing sends it "arp"; its reply ends the listing
 * stage, and each address found there gets a client of its own that sends "config". Replies and
 * refusals become list entries, and picking one fills the fields. Outcomes also go to m_search,
 * whose text is then shown again. UpdateData moves values between members and widgets, so the
 * members are set before showing and read after OK.
 */
#include "survey/accesspoint/CAccessPointDlg.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "protocol/PrintableText.h"
#include "survey/accesspoint/AccessPointLog.h"
#include "survey/accesspoint/CApPasswordDlg.h"
#include "survey/accesspoint/CApTelnetClient.h"
#include "survey/accesspoint/CIpAddressCtrl.h"
#include "survey/render/SurveyText.h"

namespace {

constexpr const char* kListCommand = "arp";
constexpr const char* kConfigCommand = "config";
// The packed address travels with the list item, so a pick need not parse its text.
constexpr int kAddressRole = Qt::UserRole;

QFrame* EtchedLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// m_search reads the member m_discovery, since the parameter has been moved from by then;
// m_discovery must therefore be declared before it.
CAccessPointDlg::CAccessPointDlg(ApDiscoverySettings discovery, DialogRunner runDialog,
                                 QWidget* parent)
    : QDialog(parent), m_discovery(std::move(discovery)), m_runDialog(std::move(runDialog)),
      m_pName(new QLineEdit(this)), m_pAddress(new CIpAddressCtrl(this)),
      m_pFound(new QListWidget(this)), m_pSearch(new QLabel(this)),
      m_search(m_discovery.managerHost), m_pPosition(new QLabel(this))
{
    setWindowTitle(tr("AP Details"));
    m_pName->setObjectName(QStringLiteral("1025"));
    m_pAddress->setObjectName(QStringLiteral("1029"));
    m_pFound->setObjectName(QStringLiteral("1030"));
    m_pPosition->setObjectName(QStringLiteral("1026"));
    m_pFound->setAccessibleName(tr("Access points found"));
    m_pSearch->setObjectName(QStringLiteral("search"));
    m_pSearch->setWordWrap(true);
    // Without a manager there is no search to report on.
    m_pSearch->setVisible(!m_discovery.managerHost.empty());
    connect(m_pFound, &QListWidget::itemSelectionChanged, this,
            &CAccessPointDlg::OnSelectionChanged);
    connect(m_pFound, &QListWidget::itemDoubleClicked, this, &CAccessPointDlg::OnDoubleClicked);

    auto* fields = new QFormLayout;
    fields->addRow(tr("Name:"), m_pName);
    fields->addRow(tr("Address:"), m_pAddress);
    auto* position = new QFormLayout;
    position->addRow(tr("Map Position:"), m_pPosition);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAccessPointDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAccessPointDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(EtchedLine(this));
    layout->addWidget(m_pFound);
    layout->addWidget(m_pSearch);
    layout->addWidget(EtchedLine(this));
    layout->addLayout(position);
    layout->addWidget(buttons);
}

CAccessPointDlg::~CAccessPointDlg()
{
    DeleteClients();
}

void CAccessPointDlg::UpdateData(bool saveAndValidate)
{
    // True reads the widgets into the members, false does the reverse. The map position only goes
    // out, as it is a label.
    if (saveAndValidate) {
        m_abAddress = UnpackAddress(m_pAddress->Address());
        m_strName = m_pName->text();
        return;
    }
    m_pName->setText(m_strName);
    m_pAddress->SetAddress(PackAddress(m_abAddress));
    m_pPosition->setText(m_strPosition);
}

void CAccessPointDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown again, and the search must start only once.
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
}

void CAccessPointDlg::OnInitDialog()
{
    UpdateData(false);
    if (!m_discovery.managerHost.empty()) {
        StartClient(m_discovery.managerHost, kListCommand);
        ShowSearch();
    }
}

void CAccessPointDlg::StartClient(const std::string& host, const char* command)
{
    auto client = std::make_unique<CApTelnetClient>(host, *this, command, m_discovery.password);
    // The lambda outlives this call, so it holds its own copy of the host.
    connect(client.get(), &CApTelnetClient::ended, this,
            [this, host](const QString& reason) { OnClientEnded(host, reason); });
    m_clients.push_back(std::move(client));
}

void CAccessPointDlg::OnClientEnded(const std::string& host, const QString& reason)
{
    // During the listing stage the manager's client is the only one, so its end means the search
    // has failed. Later ends count as no answer from that host.
    if (m_bListing)
        m_search.OnManagerFailed(reason.toStdString());
    else
        m_search.OnNoAnswer(host);
    ShowSearch();
}

void CAccessPointDlg::ShowSearch()
{
    const QString text = QString::fromStdString(PrintableText(m_search.Text()));
    m_pSearch->setText(text);
    m_pSearch->setAccessibleName(text);
}

void CAccessPointDlg::accept()
{
    UpdateData(true);
    QDialog::accept();
}

// Discovery lasts only while the dialog is open: answers still on their way are dropped.
void CAccessPointDlg::done(int result)
{
    // Accept and reject both finish through done, so this one place covers OK, Cancel and the
    // close box.
    DeleteClients();
    QDialog::done(result);
}

void CAccessPointDlg::DeleteClients()
{
    m_clients.clear();
}

void CAccessPointDlg::OnTelnetReply(CApTelnetClient&, const std::string& host,
                                    const std::string& text)
{
    if (m_bListing) {
        // Cleared before the queries start, so that their replies are read as configurations and
        // not as another list.
        m_bListing = false;
        StartQueries(text);
        return;
    }
    std::string name;
    ExtractValue("AP_name", text, name);
    AddEntry(FromCp1252(CleanApName(name)), host);
    m_search.OnNamed();
    ShowSearch();
}

void CAccessPointDlg::StartQueries(const std::string& managerReply)
{
    const std::vector<ApAddress> addresses = ScanManagerReply(managerReply);
    // The number of hosts is noted before the first query starts, so no answer can come ahead of
    // it.
    m_search.OnListed(addresses.size());
    ShowSearch();
    for (const ApAddress& address : addresses) {
        StartClient(DottedQuad(address), kConfigCommand);
    }
}

void CAccessPointDlg::OnTelnetFailed(CApTelnetClient&, const std::string& host)
{
    if (m_bListing) {
        m_search.OnManagerFailed("it refused the password and no other was given");
    } else {
        // A host that refused is still listed, under its address because its name could not be
        // read, and can be picked like the others.
        AddEntry(QString::fromStdString(host), host);
        m_search.OnRefused(host);
    }
    ShowSearch();
}

bool CAccessPointDlg::GetTelnetPassword(const std::string& host, char* buffer, std::size_t size)
{
    // Only the manager's password is asked for; a query that is refused later opens no dialog. A
    // size of 0 has no room even for the terminator.
    if (!m_bListing || size == 0) {
        return false;
    }
    CApPasswordDlg dialog(QString::fromStdString(PrintableText(host)), this);
    if (!m_runDialog(dialog)) {
        return false;
    }
    const std::string typed = ToCp1252(dialog.m_strPassword);
    // One byte is kept for the terminator: a buffer of 16 takes at most 15 bytes of the password,
    // and the rest is cut.
    const std::size_t length = std::min(typed.size(), size - 1);
    std::copy_n(typed.begin(), length, buffer);
    buffer[length] = '\0';
    return true;
}

// Hosts started here are dotted quads, so the item data is their address.
void CAccessPointDlg::AddEntry(const QString& text, const std::string& host)
{
    auto* item = new QListWidgetItem(text, m_pFound);
    const std::optional<ApAddress> address = ParseDottedQuad(host);
    item->setData(kAddressRole, address ? PackAddress(*address) : 0U);
    // Quoted, so that a name sent by the access point cannot forge a line of the log.
    qCDebug(lcAccessPoint) << "listed" << text << "at" << QString::fromStdString(host);
}

void CAccessPointDlg::OnSelectionChanged()
{
    const QList<QListWidgetItem*> selected = m_pFound->selectedItems();
    // Losing the selection leaves the fields as they are, including what the user typed.
    if (selected.isEmpty()) {
        return;
    }
    m_pName->setText(selected.front()->text());
    m_pAddress->SetAddress(selected.front()->data(kAddressRole).toUInt());
}

void CAccessPointDlg::OnDoubleClicked()
{
    // The item may have been selected already, with the fields edited since; this puts its own
    // values back before they are accepted.
    OnSelectionChanged();
    // Queued, so that the list finishes handling the mouse event before the dialog closes.
    QMetaObject::invokeMethod(this, &CAccessPointDlg::accept, Qt::QueuedConnection);
}
