/*
 * Runs the real save prompt and checks the path it returns for a typed name. The prompt blocks in
 * its own event loop, so a repeating timer started beforehand finds the dialog, fills in the name
 * and accepts it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "survey/mapview/QtViewPrompts.h"
#include "survey/mapview/SurveyFileDialog.h"

namespace {

// Types a name into the real save dialog once it is up, and presses Save.
QString SaveWithTypedName(const QString& folder, const QString& typed)
{
    QTimer typist;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&typist, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog) {
            // Stopped first, so that a later tick cannot type into the dialog again.
            typist.stop();
            dialog->setDirectory(folder);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
            // QFileDialog declares accept as protected; the call through the base class is allowed
            // and still reaches its override.
            static_cast<QDialog*>(dialog)->accept(); // Save, as the button does
        } else if (modal && waited.elapsed() > 5000) {
            ADD_FAILURE() << "the save dialog is not a Qt file dialog";
            modal->close();
        }
    });
    typist.start(10);
    QtViewPrompts prompts;
    return prompts.ChooseFile(nullptr, SurveyFileRequest(true));
}

TEST(QtViewPromptsTest, ABareNameTypedInTheSurveySaveDialogEndsInDat)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(SaveWithTypedName(folder.path(), QStringLiteral("site")),
              folder.filePath("site.dat"));
    // The extension is added only where none was typed.
    EXPECT_EQ(SaveWithTypedName(folder.path(), QStringLiteral("site.old")),
              folder.filePath("site.old"));
}

} // namespace
