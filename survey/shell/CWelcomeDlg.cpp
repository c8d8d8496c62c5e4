/*
 * Shows a checklist and four radio buttons, and turns the chosen button into a command id. A
 * choice is an index from 0 to 3 shared by kCommands, kChoiceTexts, m_choices and the object
 * names, so the arrays must keep the same order and length. OnInitDialog carries m_nChoice to the
 * buttons and is to be called before the dialog is shown; done carries the choice back and emits
 * the command. accept stores the check box and then also ends in done.
 */
#include "survey/shell/CWelcomeDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "survey/mapview/CommandIds.h"
#include "survey/resources/WavemapResources.h"

namespace {

// The 0 belongs to the last choice, "just start", for which done emits nothing.
constexpr std::array kCommands = {ID_FILE_NEW, ID_FILE_OPEN, ID_HELP_TUTORIAL, 0};

constexpr std::array kChoiceTexts = {
    "&Create a new floorplan for surveying.",
    "&Open an existing survey for analysis.",
    "&Have a  detailed tutorial on the Wavemap tool.",
    "&Just start using the application.",
};

constexpr std::array kChecklist = {
    "A scanned bmp-file to use as a floor-plan overlay.",
    "A working Access Point with this computer connected to it using a wireless card.",
    "Echomat running on another computer within the same subnet.",
    "A radio clean environment for surveying.",
};

QFrame* Line(QWidget* parent, QFrame::Shape shape)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

CWelcomeDlg::CWelcomeDlg(QWidget* parent) : QDialog(parent)
{
    InitWavemapResources();
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Welcome to the Wavemap Tool"));
    BuildLayout();
}

void CWelcomeDlg::BuildLayout()
{
    auto* picture = new QLabel(this);
    picture->setPixmap(
        QIcon(QStringLiteral(":/wavemap/pictures/welcome.svg")).pixmap(QSize(160, 320)));
    picture->setAlignment(Qt::AlignTop);

    auto* right = new QVBoxLayout;
    auto* intro = new QLabel(
        tr("To facilitate use of this tool it is recommended that you check you already have:"),
        this);
    intro->setWordWrap(true);
    right->addWidget(intro);
    auto* checklist = new QGridLayout;
    const QPixmap tick = QIcon(QStringLiteral(":/wavemap/pictures/check.svg")).pixmap(16, 16);
    for (int i = 0; i < static_cast<int>(kChecklist.size()); ++i) {
        auto* icon = new QLabel(this);
        icon->setPixmap(tick);
        auto* text = new QLabel(QString::fromLatin1(kChecklist[static_cast<std::size_t>(i)]), this);
        text->setWordWrap(true);
        checklist->addWidget(icon, i, 0, Qt::AlignTop);
        checklist->addWidget(text, i, 1);
    }
    checklist->setColumnStretch(1, 1);
    right->addLayout(checklist);
    right->addWidget(Line(this, QFrame::HLine));
    right->addWidget(new QLabel(tr("Which of the following would you now like to do:"), this));

    auto* group = new QButtonGroup(this);
    for (int i = 0; i < kChoices; ++i) {
        auto* button =
            new QRadioButton(QString::fromLatin1(kChoiceTexts[static_cast<std::size_t>(i)]), this);
        // Choices 0 to 3 get the names 1036 to 1039.
        button->setObjectName(QString::number(IDC_FIRST_CHOICE + i));
        // The group is exclusive, so checking one button clears the others and done finds at most
        // one checked.
        group->addButton(button, i);
        m_choices[static_cast<std::size_t>(i)] = button;
        right->addWidget(button);
    }
    right->addStretch(1);
    m_pNeverAsk = new QCheckBox(tr("Never &ask these questions again on startup."), this);
    m_pNeverAsk->setObjectName(QString::number(IDC_NEVER_ASK));
    auto* next = new QPushButton(tr("&Next ->"), this);
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, &CWelcomeDlg::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pNeverAsk, 1);
    bottom->addWidget(next);
    right->addLayout(bottom);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(Line(this, QFrame::VLine));
    layout->addLayout(right, 1);
    setMinimumWidth(640);
}

int CWelcomeDlg::CommandOf(int choice)
{
    // Choice 1 gives ID_FILE_OPEN; choice 3 and an index out of range both give 0.
    return choice >= 0 && choice < kChoices ? kCommands[static_cast<std::size_t>(choice)] : 0;
}

QRadioButton& CWelcomeDlg::ChoiceButton(int choice) const
{
    // at() throws std::out_of_range for a bad index, a negative one included, since the cast turns
    // it into a huge number.
    return *m_choices.at(static_cast<std::size_t>(choice));
}

// A stored choice outside the four falls back to the first.
void CWelcomeDlg::OnInitDialog()
{
    const int choice = m_nChoice >= 0 && m_nChoice < kChoices ? m_nChoice : 0;
    ChoiceButton(choice).setChecked(true);
}

void CWelcomeDlg::accept()
{
    // Read before the base call, which leads to done and its signal, so a receiver of
    // CommandChosen already sees the new value.
    m_bNeverAsk = m_pNeverAsk->isChecked();
    QDialog::accept();
}

void CWelcomeDlg::done(int result)
{
    // The base call comes first, so the dialog is already hidden when a receiver of CommandChosen
    // opens a window of its own.
    QDialog::done(result);
    // If no button is checked, m_nChoice keeps its value and the command for that value is sent.
    for (int i = 0; i < kChoices; ++i) {
        if (ChoiceButton(i).isChecked()) {
            m_nChoice = i;
        }
    }
    if (const int command = CommandOf(m_nChoice); command != 0) {
        Q_EMIT CommandChosen(command);
    }
}
