/*
 * Shows one graph in its own window and lets the user change its kind, colours, legend and grid.
 * ChartFormat holds these choices and is read from a JSON file in the constructor and written back
 * in closeEvent. The toolbar calls the Set methods; each changes m_Format and then calls Rebuild,
 * which draws a whole new chart from m_Data and m_Format. Hence the format must be loaded before
 * the toolbar is built, and the chart view must exist before the first Rebuild.
 */
#include "CGraphWindow.h"

#include "Cp1252.h"
#include "UiHost.h"

#include <QAction>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLegend>
#include <QLineSeries>
#include <QLinearGradient>
#include <QSaveFile>
#include <QStackedBarSeries>
#include <QToolBar>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

// Values have red in the lowest byte, as FromColourValue reads them, so the first entry, 0x0000FF,
// is red and not blue.
const unsigned long g_aGraphColours[24] = {
    0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x0000C4, 0x00C400,
    0xC40000, 0x00C4C4, 0xC400C4, 0xC4C400, 0x000080, 0x008000, 0x800000, 0x008080,
    0x800080, 0x808000, 0x00FF80, 0xFF0080, 0xFF8000, 0x0080FF, 0x8000FF, 0x80FF00,
};

namespace {

// These names are written to the format file and their index is the kind, so renaming one makes
// saved files lose their choice. The captions below must keep the same order, because the combo
// box index is used as the kind.
const char* const kKindNames[] = {"bars", "stacked bars", "lines", "areas"};
const char* const kKindCaptions[] = {"Bars", "Stacked Bars", "Lines", "Areas"};
constexpr unsigned long kTitleColour = 0x804000;
constexpr unsigned long kBackRight = 0xFFDCDC;
constexpr unsigned long kBackLeft = 0xFF8080;

QString Text(const std::string& bytes)
{
    return qv::os::FromCp1252(bytes);
}

} // namespace

// Takes red from the low byte, then green, then blue: 0x804000 gives red 0, green 64, blue 128.
QColor FromColourValue(unsigned long colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

ChartFormat::ChartFormat()
{
    for (unsigned long colour : g_aGraphColours)
        colours.push_back(FromColourValue(colour));
}

// Colours repeat after the end of the palette: with 24 entries, series 24 gets the colour of
// series 0.
QColor ChartFormat::SeriesColour(int series) const
{
    return colours[static_cast<size_t>(series) % colours.size()];
}

// Starts from the defaults, so a missing or unreadable file returns false with a usable format. An
// unknown kind keeps its default as well.
bool ChartFormat::Load(const QString& path)
{
    *this = ChartFormat();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    const QString kind = o.value(QStringLiteral("kind")).toString();
    for (int k = 0; k < 4; ++k)
        if (kind == QLatin1String(kKindNames[k]))
            nKind = k;
    const QJsonArray list = o.value(QStringLiteral("colours")).toArray();
    // Reads at most 24 entries, the size of the default palette; an invalid colour is skipped and
    // leaves the default in its place.
    for (qsizetype i = 0; i < list.size() && i < 24; ++i) {
        const QColor colour(list[i].toString());
        if (colour.isValid())
            colours[static_cast<size_t>(i)] = colour;
    }
    // A missing or non-boolean entry counts as true.
    bLegend = o.value(QStringLiteral("legend")).toBool(true);
    bGrid = o.value(QStringLiteral("grid")).toBool(true);
    return true;
}

// Colours are stored as "#rrggbb", which QColor parses again in Load. nKind indexes the names
// directly and must be 0 to 3; Load and SetKind keep it there.
bool ChartFormat::Save(const QString& path) const
{
    QJsonArray list;
    for (const QColor& colour : colours)
        list.append(colour.name());
    const QJsonObject o {{QStringLiteral("kind"), QLatin1String(kKindNames[nKind])},
                         {QStringLiteral("colours"), list},
                         {QStringLiteral("legend"), bLegend},
                         {QStringLiteral("grid"), bGrid}};
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves the previous format file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(o).toJson());
    return file.commit();
}

CGraphWindow::CGraphWindow(const GraphData& data, const QString& viewName,
                           const QString& formatPath, QWidget* parent)
    : QWidget(parent, Qt::Window), m_Data(data), m_strFormatPath(formatPath)
{
    setObjectName(QStringLiteral("GraphWindow"));
    // Closing deletes the window, so it must be created with new, and pointers to it are invalid
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    m_strTitle = Text(data.strName) + QStringLiteral(" \n") + viewName;
    setWindowTitle(Text(data.strName));
    if (!formatPath.isEmpty())
        m_Format.Load(formatPath);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Needs the layout, to which it adds itself, and the loaded format, from which the controls
    // take their first state.
    BuildToolBar();
    m_pView = new QChartView(this);
    m_pView->setObjectName(QStringLiteral("GraphView"));
    m_pView->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(m_pView, 1);
    Rebuild();
}

CGraphWindow::~CGraphWindow() = default;

void CGraphWindow::BuildToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("GraphToolBar"));
    layout()->addWidget(bar);
    m_pKind = new QComboBox(bar);
    m_pKind->setObjectName(QStringLiteral("GraphKind"));
    for (const char* caption : kKindCaptions)
        m_pKind->addItem(QString::fromLatin1(caption));
    m_pKind->setCurrentIndex(m_Format.nKind);
    bar->addWidget(m_pKind);
    // The activated signal comes only from a user's choice, so the setCurrentIndex in SetKind does
    // not call back into it.
    connect(m_pKind, &QComboBox::activated, this, [this](int kind) { SetKind(kind); });
    bar->addSeparator();
    m_pSeries = new QComboBox(bar);
    m_pSeries->setObjectName(QStringLiteral("GraphSeries"));
    for (size_t i = 0; i < m_Data.series.size(); ++i) {
        const std::string& name = m_Data.series[i].name;
        // Unnamed series are numbered from 1 here so that they can be told apart when choosing a
        // colour.
        m_pSeries->addItem(name.empty() ? QStringLiteral("Series %1").arg(i + 1) : Text(name));
    }
    bar->addWidget(m_pSeries);
    QAction* colour = bar->addAction(QStringLiteral("Colour..."));
    colour->setObjectName(QStringLiteral("GraphColour"));
    connect(colour, &QAction::triggered, this, [this] { ChooseColour(); });
    bar->addSeparator();
    m_pLegend = bar->addAction(QStringLiteral("Legend"));
    m_pLegend->setObjectName(QStringLiteral("GraphLegend"));
    m_pLegend->setCheckable(true);
    m_pLegend->setChecked(m_Format.bLegend);
    // Connected after setChecked: toggled also fires for changes made in code, and at this point
    // there is no chart view yet for Rebuild to draw into.
    connect(m_pLegend, &QAction::toggled, this, [this](bool on) { SetLegend(on); });
    m_pGrid = bar->addAction(QStringLiteral("Grid"));
    m_pGrid->setObjectName(QStringLiteral("GraphGrid"));
    m_pGrid->setCheckable(true);
    m_pGrid->setChecked(m_Format.bGrid);
    connect(m_pGrid, &QAction::toggled, this, [this](bool on) { SetGrid(on); });
}

void CGraphWindow::ChooseColour()
{
    // An empty combo box reports -1, which becomes series 0.
    const int series = std::max(0, m_pSeries->currentIndex());
    if (const std::optional<QColor> colour = qv::ui::AskColor(this, m_Format.SeriesColour(series)))
        SetSeriesColour(series, *colour);
}

// Out-of-range kinds are pulled to the nearest valid one, so 7 becomes 3 (areas).
void CGraphWindow::SetKind(int kind)
{
    m_Format.nKind = std::clamp(kind, 0, 3);
    m_pKind->setCurrentIndex(m_Format.nKind);
    Rebuild();
}

// Uses the same wrap-around as SeriesColour, so recolouring series 24 of a 24-colour palette also
// recolours series 0.
void CGraphWindow::SetSeriesColour(int series, const QColor& colour)
{
    if (series < 0 || !colour.isValid())
        return;
    m_Format.colours[static_cast<size_t>(series) % m_Format.colours.size()] = colour;
    Rebuild();
}

// On a click the button already has this state and setChecked does nothing; on a call from code it
// brings the button into line with the format.
void CGraphWindow::SetLegend(bool on)
{
    m_Format.bLegend = on;
    m_pLegend->setChecked(on);
    Rebuild();
}

void CGraphWindow::SetGrid(bool on)
{
    m_Format.bGrid = on;
    m_pGrid->setChecked(on);
    Rebuild();
}

void CGraphWindow::Rebuild()
{
    // A new chart each time: nothing of the previous kind's axes and series stays in the scene.
    QChart* old = m_pChart ? m_pChart : m_pView->chart();
    m_pChart = new QChart;
    m_pView->setChart(m_pChart);
    // After setChart the view no longer owns the former chart, so it has to be deleted here. On
    // the first call that is the empty chart the view created for itself.
    delete old;

    const QColor titleColour = FromColourValue(kTitleColour);
    QFont titleFont = m_pChart->titleFont();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    m_pChart->setTitleFont(titleFont);
    m_pChart->setTitleBrush(titleColour);
    // The chart's title is rich text: the line break is written as one.
    m_pChart->setTitle(
        m_strTitle.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    // In this mode the coordinates run from 0 to 1 across the painted area, so the blend from left
    // to right follows the chart when it is resized.
    QLinearGradient back(0, 0, 1, 0);
    back.setCoordinateMode(QGradient::ObjectBoundingMode);
    back.setColorAt(0, FromColourValue(kBackLeft));
    back.setColorAt(1, FromColourValue(kBackRight));
    m_pChart->setBackgroundBrush(back);
    m_pChart->legend()->setVisible(m_Format.bLegend);
    m_pChart->legend()->setAlignment(Qt::AlignRight);

    // Three labels "A" become "A", "A" with one blank and "A" with two: the loop adds blanks until
    // no earlier entry is equal. The axis drops duplicates, which would shift the later labels
    // away from their values.
    QStringList categories;
    for (const std::string& label : m_Data.labels)
        categories << Text(label);
    // Categories must differ for the axis; a repeated label gets a trailing blank.
    for (qsizetype i = 0; i < categories.size(); ++i)
        while (categories.indexOf(categories[i]) < i)
            categories[i] += QLatin1Char(' ');
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    axisX->setTitleText(Text(m_Data.strCategoryTitle));
    axisX->setGridLineVisible(m_Format.bGrid);
    // From 32 categories on, the labels are turned upright to fit beside each other.
    if (categories.size() > 31)
        axisX->setLabelsAngle(-90);
    auto* axisY = new QValueAxis;
    axisY->setTitleText(Text(m_Data.strValueTitle));
    axisY->setGridLineVisible(m_Format.bGrid);
    axisY->setLabelFormat(QStringLiteral("%d"));
    for (QAbstractAxis* axis :
         {static_cast<QAbstractAxis*>(axisX), static_cast<QAbstractAxis*>(axisY)}) {
        QFont font = axis->titleFont();
        font.setPointSize(10);
        axis->setTitleFont(font);
        axis->setTitleBrush(titleColour);
    }
    // The axes have to belong to the chart before a series can be attached to them; for the same
    // reason each series is added before its attachAxis calls.
    m_pChart->addAxis(axisX, Qt::AlignBottom);
    m_pChart->addAxis(axisY, Qt::AlignLeft);

    double top = 0;
    const int kind = m_Format.nKind;
    if (kind == ChartFormat::Bars || kind == ChartFormat::StackedBars) {
        QAbstractBarSeries* bars = kind == ChartFormat::Bars
            ? static_cast<QAbstractBarSeries*>(new QBarSeries)
            : static_cast<QAbstractBarSeries*>(new QStackedBarSeries);
        // Running total per category, used for the height of stacked bars. It is sized by the
        // labels, so no series may have more values than there are labels.
        std::vector<double> sums(m_Data.labels.size(), 0.0);
        for (size_t s = 0; s < m_Data.series.size(); ++s) {
            auto* set = new QBarSet(Text(m_Data.series[s].name));
            set->setColor(m_Format.SeriesColour(static_cast<int>(s)));
            set->setBorderColor(m_Format.SeriesColour(static_cast<int>(s)).darker(130));
            for (size_t p = 0; p < m_Data.series[s].values.size(); ++p) {
                const double v = m_Data.series[s].values[p];
                *set << v;
                sums[p] += v;
                // Side-by-side bars need room for the largest value, stacked ones for the largest
                // total: 3 and 4 in one category give 4 or 7.
                top = std::max(top, kind == ChartFormat::Bars ? v : sums[p]);
            }
            bars->append(set);
        }
        m_pChart->addSeries(bars);
        bars->attachAxis(axisX);
        bars->attachAxis(axisY);
    } else {
        for (size_t s = 0; s < m_Data.series.size(); ++s) {
            auto* line = new QLineSeries;
            const std::vector<double>& values = m_Data.series[s].values;
            for (size_t p = 0; p < values.size(); ++p) {
                // The category axis centres category p at x = p, so the index of a value puts its
                // point above its label.
                line->append(static_cast<double>(p), values[p]);
                top = std::max(top, values[p]);
            }
            const QColor colour = m_Format.SeriesColour(static_cast<int>(s));
            QAbstractSeries* shown = line;
            if (kind == ChartFormat::Areas) {
                // With only an upper line given, the area is filled between that line and y = 0.
                auto* area = new QAreaSeries(line);
                area->setColor(colour);
                area->setBorderColor(colour.darker(130));
                shown = area;
            } else {
                QPen pen(colour);
                pen.setWidth(2);
                line->setPen(pen);
            }
            shown->setName(Text(m_Data.series[s].name));
            m_pChart->addSeries(shown);
            shown->attachAxis(axisX);
            shown->attachAxis(axisY);
        }
    }
    // Whole numbers of tickets on the value axis, the graph's own step when it has one.
    const double step = m_Data.dScaleStep > 0 ? m_Data.dScaleStep : 1;
    // Rounds up to a whole number of steps: with step 5 and a top of 12, ceil(2.4) * 5 = 15. When
    // all values are 0 the range is still one step high instead of empty.
    const double max = std::max(step, std::ceil(top / step) * step);
    axisY->setRange(0, max);
    // One tick per step plus the one at zero, so 15 / 5 + 1 = 4. The limit of 21 keeps a tall axis
    // readable; past twenty steps the ticks are spread evenly over the range instead.
    axisY->setTickCount(std::min(21, static_cast<int>(max / step) + 1));
    // A single unnamed series has nothing to explain, so its legend is hidden whatever the format
    // says. The format and the button keep their state. This must follow the setVisible call
    // further up, which it overrides.
    if (m_Data.series.size() == 1 && m_Data.series[0].name.empty())
        m_pChart->legend()->setVisible(false);
}

// The one place where the format is saved; changes made in the toolbar exist only in memory until
// then. Rebuild must not be called after the data are cleared, as it would draw an empty graph.
void CGraphWindow::closeEvent(QCloseEvent* event)
{
    // The format goes to the technician's file of this graph; then the data are let go.
    if (!m_strFormatPath.isEmpty())
        m_Format.Save(m_strFormatPath);
    m_Data.Clear();
    QWidget::closeEvent(event);
}
