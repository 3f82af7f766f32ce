#include "TextTable.h"

#include <algorithm>

namespace vl {

struct TextTableData {
    int columns = 0;
    std::vector<quint32> cells; // row-major indices into texts
    std::vector<QString> texts;
    std::vector<std::vector<quint32>> widest; // per column
};

namespace {
const QString noText;
// Values this much shorter than a column's longest are never its widest.
constexpr qsizetype widthSlack = 2;
constexpr size_t maxCandidates = 48;
} // namespace

TextTable::Builder::Builder(int columns)
    : m_data(std::make_shared<TextTableData>()) {
    m_data->columns = std::max(0, columns);
}

quint32 TextTable::Builder::intern(const QString& text) {
    const auto found = m_index.constFind(text);
    if (found != m_index.cend()) return *found;
    const quint32 at = quint32(m_data->texts.size());
    m_data->texts.push_back(text);
    m_index.insert(text, at);
    return at;
}

void TextTable::Builder::append(std::initializer_list<QString> cells) {
    int c = 0;
    for (const QString& text : cells)
        if (c++ < m_data->columns) m_data->cells.push_back(intern(text));
    for (; c < m_data->columns; ++c)
        m_data->cells.push_back(intern(noText));
}

void TextTable::Builder::append(const QStringList& cells) {
    for (int c = 0; c < m_data->columns; ++c)
        m_data->cells.push_back(intern(c < cells.size() ? cells[c] : noText));
}

TextTable TextTable::Builder::finish() {
    TextTableData& d = *m_data;
    m_index = {};
    d.cells.shrink_to_fit();
    d.texts.shrink_to_fit();
    // Distinct texts only: a list of thousands of equal values is measured
    // once.
    const size_t cols = size_t(d.columns);
    d.widest.assign(cols, {});
    std::vector<qsizetype> longest(cols, 0);
    for (size_t i = 0; i < d.cells.size(); ++i)
        longest[i % cols] = std::max(longest[i % cols], d.texts[d.cells[i]].size());
    std::vector<quint32> seenIn(d.texts.size(), 0); // bit per column, the first 32
    for (size_t i = 0; i < d.cells.size(); ++i) {
        const size_t c = i % cols;
        const quint32 t = d.cells[i];
        std::vector<quint32>& out = d.widest[c];
        if (out.size() >= maxCandidates || d.texts[t].size() + widthSlack < longest[c]) continue;
        const quint32 bit = c < 32 ? 1u << c : 0;
        if (bit && (seenIn[t] & bit)) continue;
        if (!bit && std::find(out.begin(), out.end(), t) != out.end()) continue;
        seenIn[t] |= bit;
        out.push_back(t);
    }
    return TextTable(std::exchange(m_data, std::make_shared<TextTableData>()));
}

TextTable TextTable::fromRows(int columns, const std::vector<QStringList>& rows) {
    Builder b(columns);
    for (const QStringList& r : rows)
        b.append(r);
    return b.finish();
}

int TextTable::rowCount() const {
    return m_data && m_data->columns ? int(m_data->cells.size() / size_t(m_data->columns)) : 0;
}

int TextTable::columnCount() const {
    return m_data ? m_data->columns : 0;
}

const QString& TextTable::at(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_data->columns) return noText;
    return m_data->texts[m_data->cells[size_t(row) * size_t(m_data->columns) + size_t(column)]];
}

QStringList TextTable::row(int row) const {
    QStringList out;
    for (int c = 0; c < columnCount(); ++c)
        out << at(row, c);
    return out;
}

QSet<int> TextTable::rowsWith(int column, const QSet<QString>& texts) const {
    QSet<int> rows;
    if (texts.isEmpty() || column < 0 || column >= columnCount()) return rows;
    // Numbers, not texts, are compared row by row.
    std::vector<bool> wanted(m_data->texts.size(), false);
    bool any = false;
    for (size_t t = 0; t < m_data->texts.size(); ++t)
        if (texts.contains(m_data->texts[t])) any = wanted[t] = true;
    if (!any) return rows;
    const size_t cols = size_t(m_data->columns);
    for (size_t i = size_t(column), r = 0; i < m_data->cells.size(); i += cols, ++r)
        if (wanted[m_data->cells[i]]) rows.insert(int(r));
    return rows;
}

QStringList TextTable::widestCandidates(int column) const {
    QStringList out;
    if (!m_data || column < 0 || column >= m_data->columns) return out;
    for (quint32 t : m_data->widest[size_t(column)])
        out << m_data->texts[t];
    return out;
}

bool TextTable::operator==(const TextTable& other) const {
    if (m_data == other.m_data) return true;
    if (rowCount() != other.rowCount() || columnCount() != other.columnCount()) return false;
    if (rowCount() == 0) return true;
    // Tables built the same way from the same rows number their texts alike.
    if (m_data->cells == other.m_data->cells && m_data->texts == other.m_data->texts) return true;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (at(r, c) != other.at(r, c)) return false;
    return true;
}

} // namespace vl
