/*
 * Writes the results file as Markdown. It starts with an introduction built from the run and a
 * table of the machine, then gives one table per section, each row holding a figure's cells,
 * ratio, goal and verdict. Notes, the method, any engine output and the analysis kept from the
 * previous file follow. formatNumber groups thousands, cell renders a spread, and verdict judges a
 * goal on the median, or over the interquartile range once a figure has ten measurements. The
 * whole text is built in memory before the file is opened, so the old analysis is read before the
 * file is overwritten.
 */
#include "ResultsFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "TempDir.h"

namespace bench {

std::string formatNumber(double value, int decimals)
{
    if (std::isnan(value))
        return "not measured";
    char text[64];
    // Only the magnitude is formatted, so the sign is put back in front of the grouped digits
    // instead of being counted among them.
    std::snprintf(text, sizeof text, "%.*f", decimals, std::abs(value));
    const std::string digits = text;
    // whole is the count of digits before the point; with zero decimals there is no point, find
    // gives npos, and min yields the full length.
    const std::size_t whole = std::min(digits.find('.'), digits.size());
    // Thousands apart for the large figures, as the rest of the file writes them.
    std::string grouped = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < whole; ++i) {
        // A comma goes before each digit whose distance from the point is a multiple of three: for
        // 12345.6, whole is 5, so the only comma falls before i = 2, giving 12,345.6.
        if (i > 0 && (whole - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped + digits.substr(whole);
}

namespace {

constexpr const char* analysisHeading = "## Analysis";
// From this many measurements on, a figure gives its interquartile range.
constexpr std::size_t quartilesFrom = 10;

bool hasQuartiles(const Spread& spread)
{
    return spread.count >= quartilesFrom;
}

std::string cell(const Spread& spread, int decimals, bool derived)
{
    if (spread.count == 0)
        return "not measured";
    // A derived figure shows only its median, with no range or count.
    if (derived)
        return formatNumber(spread.median, decimals) + " (from medians)";
    if (spread.count == 1)
        return formatNumber(spread.median, decimals) + " (n=1)";
    std::string text = formatNumber(spread.median, decimals) + " [" + formatNumber(spread.min, decimals) + " – " +
                       formatNumber(spread.max, decimals);
    if (hasQuartiles(spread))
        text += "; IQR " + formatNumber(spread.lowerQuartile, decimals) + " – " +
                formatNumber(spread.upperQuartile, decimals);
    return text + "] (n=" + std::to_string(spread.count) + ")";
}

std::string ratio(const Figure& figure)
{
    // No ratio without both medians, and none when the peer's median is zero, which would divide
    // by zero.
    if (!figure.peer || figure.peer->count == 0 || figure.morrowpad.count == 0 || figure.peer->median == 0)
        return "–";
    return formatNumber(figure.morrowpad.median / figure.peer->median, 2) + "×";
}

// Whether a value meets an upper limit.
bool meets(double value, const Goal& goal)
{
    // Every kind but LessThan compares with <=; only LessThan is strict.
    return goal.kind == Goal::Kind::LessThan ? value < goal.limit : value <= goal.limit;
}

// An upper limit on a figure with its interquartile range: met or missed by the whole middle
// half of the measurements, or by the median alone when the limit lies within it.
std::string verdictOverSpread(const Spread& spread, const Goal& goal)
{
    // If the upper quartile meets the limit, the whole middle half does; if the lower quartile
    // misses it, the whole middle half misses.
    if (meets(spread.upperQuartile, goal))
        return "**met**";
    if (!meets(spread.lowerQuartile, goal))
        return "**missed**";
    return std::string(meets(spread.median, goal) ? "median **met**" : "median **missed**") + ", within the spread";
}

std::string verdict(const Figure& figure)
{
    const Goal& goal = figure.goal;
    // An unset goal leaves the verdict cell empty.
    if (goal.kind == Goal::Kind::Unset)
        return "";
    if (figure.morrowpad.count == 0)
        return "not measured";
    // Checked before the switch, since every comparison with NaN is false and would read as
    // missed.
    if (std::isnan(goal.limit))
        return "no figure to compare with";
    const double value = figure.morrowpad.median;
    bool met = false;
    switch (goal.kind) {
    case Goal::Kind::LessThan:
    case Goal::Kind::AtMost:
        // Derived figures, and those with fewer than ten measurements, are judged on the median
        // alone.
        if (hasQuartiles(figure.morrowpad) && !figure.derived)
            return verdictOverSpread(figure.morrowpad, goal);
        met = meets(value, goal);
        break;
    case Goal::Kind::LessThanPeer:
        if (!figure.peer || figure.peer->count == 0)
            return "no peer figure";
        met = value < figure.peer->median;
        break;
    case Goal::Kind::Zero:
        // Zero at the precision the figure is shown with.
        met = std::round(value * std::pow(10, figure.decimals)) == 0;
        break;
    case Goal::Kind::Unset:
        break;
    }
    return met ? "**met**" : "**missed**";
}

void writeRow(std::ostream& out, const Figure& figure, bool baselineColumn)
{
    const std::string peer = figure.peer ? cell(*figure.peer, figure.decimals, figure.derived) : figure.peerNote;
    // The note replaces the Morrowpad cell only when nothing was measured and a note exists;
    // otherwise cell shows the spread or "not measured".
    const std::string morrowpad = figure.morrowpad.count == 0 && !figure.morrowpadNote.empty()
                                      ? figure.morrowpadNote
                                      : cell(figure.morrowpad, figure.decimals, figure.derived);
    out << "| " << figure.name << " (" << figure.unit << ") | " << morrowpad << " | ";
    // Within a section that has the older build's column, every row writes it, with a dash where
    // the figure has no baseline, so the columns stay aligned.
    if (baselineColumn)
        out << (figure.baseline ? cell(*figure.baseline, figure.decimals, figure.derived) : "–") << " | ";
    out << peer << " | " << ratio(figure) << " | " << figure.goal.text << " | " << verdict(figure) << " |\n";
}

// The hand-written analysis of the previous file, from its heading on.
std::string keptAnalysis(const std::filesystem::path& file)
{
    const std::string previous = testsupport::readFile(file);
    // The heading is looked for at a line start; substr from at + 1 skips that newline, so the
    // kept text begins with the heading itself. Without the heading, a placeholder section is
    // written instead.
    const std::size_t at = previous.find(std::string("\n") + analysisHeading);
    if (at == std::string::npos)
        return std::string(analysisHeading) + "\n\nNot written yet for these figures.\n";
    return previous.substr(at + 1);
}

} // namespace

void writeResults(const std::filesystem::path& file, const Run& run, const std::vector<Figure>& figures)
{
    std::ostringstream out;
    out << "# Benchmark results: Morrowpad side by side with " << run.peerName << "\n\n"
        << "Written by `bench/run.sh`" << (run.quick ? " in its quick mode (fewer and shorter runs)" : "")
        << " on " << run.date << "; the run took " << formatNumber(run.minutes, 0) << " minutes. Each figure is the "
        << "median of n measurements, with the smallest and the largest in brackets and, from " << quartilesFrom
        << " measurements on, the interquartile range (IQR: the middle half of the measurements lies within it). "
        << "The ratio is Morrowpad's median over the peer's, both measured in the same run under the same X server. "
        << "Goals are reported here, never asserted by a test. A goal is judged on the median; where the figure has "
        << "an IQR, it is met (or missed) only when the whole middle half meets (or misses) it, and otherwise the "
        << "verdict is the median's, \"within the spread\": the figures do not tell it apart from the noise.";
    if (!run.baselineName.empty())
        out << " The column \"" << run.baselineName << "\" holds the figures of an older build of Morrowpad, "
            << "measured in the same run.";
    out << "\n\n";
    out << "## Machine\n\n| | |\n|---|---|\n";
    for (const auto& [what, value] : run.machine)
        out << "| " << what << " | " << value << " |\n";
    out << "| load average at end | " << run.loadAtEnd << " |\n"
        << "| highest 1 min load average at a step's start or the end | " << formatNumber(run.highestLoad, 2)
        << " |\n\n";

    out << "## Figures\n";
    // Sections in the order they first appear, each with all of its figures.
    std::vector<std::string> sections;
    // Sections keep the order of their first figure, so the figures of one section need not be
    // adjacent in the vector.
    for (const Figure& figure : figures)
        if (std::find(sections.begin(), sections.end(), figure.section) == sections.end())
            sections.push_back(figure.section);
    for (const std::string& section : sections) {
        // The older build's column only where it has figures.
        const bool baselineColumn = std::any_of(figures.begin(), figures.end(), [&](const Figure& figure) {
            return figure.section == section && figure.baseline;
        });
        out << "\n### " << section << "\n\n| figure | Morrowpad | ";
        if (baselineColumn)
            out << run.baselineName << " | ";
        // Numeric columns are right-aligned with ---:, while the goal and verdict columns are left
        // as text.
        out << run.peerName << " | ratio | goal | |\n|---|---:|" << (baselineColumn ? "---:|" : "")
            << "---:|---:|---|---|\n";
        for (const Figure& figure : figures)
            if (figure.section == section)
                writeRow(out, figure, baselineColumn);
    }
    bool notes = false;
    for (const Figure& figure : figures) {
        if (figure.note.empty())
            continue;
        // The notes heading is written once, before the first note.
        out << (notes ? "" : "\nNotes on single figures:\n\n") << "- " << figure.section << ", " << figure.name << ": "
            << figure.note << "\n";
        notes = true;
    }
    out << "\n## How the figures are taken\n\n" << run.method << "\n";
    // The output goes into a code fence as it is, and the closing fence is written right after it
    // with no newline added.
    if (!run.engineOutput.empty())
        out << "## Engine benchmarks\n\nWhat `bench_json_store`, `bench_rmlui_document` and `bench_text_glyphs` printed in "
            << "the same run (how each measures: the comment at the top of its source; the JSON store's analysis: "
            << "`bench/json_store_results.md`).\n\n```\n" << run.engineOutput << "```\n\n";
    out << keptAnalysis(file);
    // Opening the stream truncates the old file only now, after keptAnalysis has read it.
    std::ofstream(file) << out.str();
}

} // namespace bench
