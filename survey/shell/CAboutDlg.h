#pragma once

#include <cstdint>
#include <optional>

#include <QDialog>
#include <QString>

class QLabel;

// "%lu KB" of a byte count, rounded down.
QString FormatMemoryText(std::uint64_t bytes);
// "%lu KB Free on <mount point>", or "Unavailable" when the space could not be read.
QString FormatFreeSpaceText(std::optional<std::uint64_t> bytes, const QString& mountPoint);

// "About Wavemap": the version, the machine's total memory and the free space where the program
// was started, on a gradient with a "PRELIMINARY" watermark.
class CAboutDlg final : public QDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 100;
    static constexpr int IDC_MEMORY = 1004;
    static constexpr int IDC_DISK = 1005;

    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel& MemoryLabel() const { return *m_pMemory; }
    QLabel& DiskLabel() const { return *m_pDisk; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnInitDialog();

    QLabel* m_pMemory = nullptr;
    QLabel* m_pDisk = nullptr;
};
