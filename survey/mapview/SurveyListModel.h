#pragma once

#include <string>
#include <vector>

#include <QAbstractListModel>

class Survey;

// The survey bar's entries: one row per survey of the document, in the order they were listed.
// The check box is the survey's shown flag and the text its name; rows go before their surveys
// do, so no view of the list ever meets a destroyed survey.
class SurveyListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    explicit SurveyListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void Clear();
    void Append(Survey& survey);
    void Remove(const Survey* survey);
    Survey* SurveyAt(int row) const;
    int RowOf(const Survey* survey) const;
    // The survey's name changed outside the list.
    void Refresh(const Survey* survey);

Q_SIGNALS:
    // The user renamed a survey; empty and unchanged names count too.
    void SurveyRenamed(Survey& survey, const std::string& previousName);
    void SurveyShownChanged(Survey& survey);

private:
    std::vector<Survey*> m_rows;
};
