/*
 * Presents surveys as a flat, checkable and editable list over a vector of pointers it does not
 * own. Views read through data() and write through setData(), which changes the survey itself and
 * then signals both the views and the rest of the program. Append, Remove and Clear change only
 * the rows, inside the begin and end calls that keep views and their indexes in step.
 */
#include "survey/mapview/SurveyListModel.h"

#include <algorithm>

#include "survey/document/Survey.h"
#include "survey/render/SurveyText.h"

SurveyListModel::SurveyListModel(QObject* parent) : QAbstractListModel(parent) {}

int SurveyListModel::rowCount(const QModelIndex& parent) const
{
    // A row has no children; only the invalid root index has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant SurveyListModel::data(const QModelIndex& index, int role) const
{
    const Survey* survey = SurveyAt(index.row());
    if (survey == nullptr || index.parent().isValid()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return FromCp1252(survey->m_strName);
    case Qt::CheckStateRole:
        return survey->m_bShown ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool SurveyListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Survey* survey = SurveyAt(index.row());
    if (survey == nullptr) {
        return false;
    }
    if (role == Qt::EditRole) {
        // Copied before the name is overwritten, because the signal reports both names.
        const std::string previousName = survey->m_strName;
        survey->m_strName = ToCp1252(value.toString());
        Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        Q_EMIT SurveyRenamed(*survey, previousName);
        return true;
    }
    if (role == Qt::CheckStateRole) {
        // Anything other than Checked, a partial check included, hides the survey.
        survey->m_bShown = value.value<Qt::CheckState>() == Qt::Checked;
        Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
        Q_EMIT SurveyShownChanged(*survey);
        return true;
    }
    return false;
}

Qt::ItemFlags SurveyListModel::flags(const QModelIndex& index) const
{
    if (SurveyAt(index.row()) == nullptr) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
}

void SurveyListModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void SurveyListModel::Append(Survey& survey)
{
    // The new row's number is the count before insertion, and views must hear it before the vector
    // grows.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_rows.push_back(&survey);
    endInsertRows();
}

void SurveyListModel::Remove(const Survey* survey)
{
    const int row = RowOf(survey);
    // An unlisted survey is ignored; announcing row -1 would break the views.
    if (row < 0) {
        return;
    }
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

Survey* SurveyListModel::SurveyAt(int row) const
{
    // The range check also covers invalid indexes, whose row is -1, so data(), setData() and
    // flags() need only test for null.
    return row >= 0 && row < rowCount() ? m_rows[static_cast<std::size_t>(row)] : nullptr;
}

int SurveyListModel::RowOf(const Survey* survey) const
{
    // Compares addresses only, so the survey is not read.
    const auto it = std::find(m_rows.begin(), m_rows.end(), survey);
    return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

void SurveyListModel::Refresh(const Survey* survey)
{
    // An unlisted survey gives row -1, hence an invalid index and no signal.
    const QModelIndex at = index(RowOf(survey));
    if (at.isValid()) {
        Q_EMIT dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
    }
}
