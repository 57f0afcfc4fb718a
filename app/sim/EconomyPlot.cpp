#include "app/sim/EconomyPlot.h"

#include "app/sim/Summary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#ifdef DRILL_HAS_PLPLOT
#include <plplot.h>
#endif

#if defined(DRILL_ASAN) && defined(DRILL_HAS_PLPLOT)
// PLplot's driver loader (ltdl) and the font lookup under cairo (fontconfig) keep what they
// allocate for the life of the process; the leak checker is told so instead of failing runs.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libltdl.so\n";
}
#endif

namespace drill {

namespace fs = std::filesystem;

#ifdef DRILL_HAS_PLPLOT

namespace {

// Palette (PLplot's colour map 0): 0 the page, 1 ink, then the series.
enum Colour { Page = 0, Ink = 1, Blue = 2, Orange = 3, Green = 4, Red = 5, Purple = 6, Faint = 7 };

void setPalette() {
    plscol0(Page, 255, 255, 255);
    plscol0(Ink, 30, 30, 30);
    plscol0(Blue, 31, 119, 180);
    plscol0(Orange, 230, 126, 34);
    plscol0(Green, 44, 160, 44);
    plscol0(Red, 214, 39, 40);
    plscol0(Purple, 148, 103, 189);
    plscol0(Faint, 175, 190, 210);
}

bool hasDevice(const char* name) {
    // The caller owns the arrays; the count goes in as their size and comes back as the number
    // of drivers.
    std::array<const char*, 128> menuArray{}, deviceArray{};
    const char** menus = menuArray.data();
    const char** devices = deviceArray.data();
    int count = static_cast<int>(deviceArray.size());
    plgDevs(&menus, &devices, &count);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(devices[i], name) == 0) return true;
    return false;
}

// One page into one file. PLplot ends the process on some errors of its own, so everything
// it could stumble on (the driver, the file) is checked first.
template <class Draw>
void drawPage(const char* device, const fs::path& file, const Draw& draw) {
    if (!hasDevice(device))
        throw std::runtime_error(
            fmt::format("PLplot has no '{}' driver (install plplot-driver-cairo)", device));
    {
        std::ofstream probe(file, std::ios::binary);
        if (!probe) throw std::runtime_error("cannot write " + file.string());
    }
    plsdev(device);
    plsfnam(file.c_str());
    plspage(96, 96, 1600, 1200, 0, 0);
    setPalette();
    plinit();
    pladv(0);
    plschr(0, 0.75);
    draw();
    plend();
}

struct Series {
    std::vector<PLFLT> x, y;
    Colour colour = Blue;
    PLFLT width = 2.0;
    PLINT style = 1;    // PLplot line style: 1 solid, 2 dashed
    std::string label;  // none: not in the legend
};

// A dig worth a dashed vertical line, with a word at its top.
struct Mark {
    PLFLT dig;
    Colour colour;
    std::string label;
};

struct Panel {
    PLFLT top = 1, bottom = 0;  // viewport, fractions of the page's height
    std::string yLabel{};
    std::vector<Series> series{};
    bool xLabels = false;  // only the lowest panel numbers the digs
    PLFLT yMax = 0;        // 0: from the data
    bool logY = false;     // values are log10 already; the axis is labelled in plain numbers
    std::vector<Mark> marks{};
};

// Money spans from a few coins to a hoard: a log axis keeps both readable. 0 sits at 1.
PLFLT logMoney(std::int64_t money) {
    return std::log10(static_cast<PLFLT>(std::max<std::int64_t>(1, money)));
}

void drawPanel(const Panel& panel, PLFLT xMin, PLFLT xMax) {
    PLFLT yMax = panel.yMax;
    for (const Series& s : panel.series)
        for (PLFLT v : s.y) yMax = std::max(yMax, v);
    // Room for the legend, one row above the lines.
    yMax = yMax <= 0 ? 1 : panel.logY ? std::ceil(yMax) + 0.6 : yMax * 1.25;

    plvpor(0.08, 0.97, panel.bottom, panel.top);
    plwind(xMin, xMax, 0, yMax);
    plcol0(Faint);
    plwidth(0.5);
    plbox("g", 0, 0, panel.logY ? "gl" : "g", panel.logY ? 1 : 0, 0);
    plcol0(Ink);
    plwidth(1.0);
    plbox(panel.xLabels ? "bcnst" : "bcst", 0, 0, panel.logY ? "bclnstv" : "bcnstv",
          panel.logY ? 1 : 0, 0);
    plmtex("l", 4.5, 0.5, 0.5, panel.yLabel.c_str());
    if (panel.xLabels) plmtex("b", 3.0, 0.5, 0.5, "dig");

    for (const Mark& m : panel.marks) {
        plcol0(m.colour);
        pllsty(2);
        pljoin(m.dig, 0, m.dig, yMax);
        pllsty(1);
        // Beside the line, low, clear of the legend's row at the top.
        plptex(m.dig + (xMax - xMin) * 0.005, yMax * 0.08, 1, 0, 0, m.label.c_str());
    }

    std::vector<PLINT> options, colours, styles;
    std::vector<PLFLT> widths;
    std::vector<const char*> texts;
    for (const Series& s : panel.series) {
        plcol0(s.colour);
        plwidth(s.width);
        pllsty(s.style);
        plline(static_cast<PLINT>(s.x.size()), s.x.data(), s.y.data());
        pllsty(1);
        if (s.label.empty()) continue;
        options.push_back(PL_LEGEND_LINE);
        colours.push_back(s.colour);
        styles.push_back(s.style);
        widths.push_back(s.width + 1);
        texts.push_back(s.label.c_str());
    }
    plwidth(1.0);
    if (texts.empty()) return;
    PLFLT legendWidth = 0, legendHeight = 0;
    const auto n = static_cast<PLINT>(texts.size());
    plcol0(Ink);
    pllegend(&legendWidth, &legendHeight, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
             PL_POSITION_LEFT | PL_POSITION_TOP | PL_POSITION_INSIDE, 0.01, 0.03, 0.04, Page, Ink,
             1, 1, n, n, options.data(), 0.8, 0.8, 1.8, 0.0, colours.data(), texts.data(), nullptr,
             nullptr, nullptr, nullptr, colours.data(), styles.data(), widths.data(), nullptr,
             nullptr, nullptr, nullptr);
}

// Levels change between digs: draw them as steps.
Series steps(const std::vector<DigRecord>& digs, const std::function<PLFLT(const DigRecord&)>& f) {
    Series s;
    for (const DigRecord& r : digs) {
        s.x.push_back(r.dig - 0.5);
        s.y.push_back(f(r));
        s.x.push_back(r.dig + 0.5);
        s.y.push_back(f(r));
    }
    return s;
}

Series line(const std::vector<DigRecord>& digs, const std::function<PLFLT(const DigRecord&)>& f) {
    Series s;
    for (const DigRecord& r : digs) {
        s.x.push_back(r.dig);
        s.y.push_back(f(r));
    }
    return s;
}

void drawBoth(const fs::path& base, const std::string& title, const std::vector<Panel>& panels,
              PLFLT xMin, PLFLT xMax) {
    for (const auto& [device, extension] : {std::pair{"pngcairo", ".png"}, {"svgcairo", ".svg"}}) {
        fs::path file = base;
        file += extension;
        drawPage(device, file, [&] {
            for (const Panel& p : panels) drawPanel(p, xMin, xMax);
            plvpor(0.08, 0.97, 0.08, panels.front().top);
            plcol0(Ink);
            plschr(0, 1.0);
            plmtex("t", 1.2, 0.5, 0.5, title.c_str());
            plschr(0, 0.75);
        });
    }
}

}  // namespace

void writeEconomyPlot(const std::vector<DigRecord>& digs, const UpgradeTables& tables,
                      const std::string& title, const fs::path& base) {
    if (digs.empty()) throw std::runtime_error("no digs to plot");
    const SimulationSummary summary = summarize(digs, tables);

    Panel money{.top = 0.94, .bottom = 0.70, .yLabel = "money (log scale)"};
    money.logY = true;
    Series after = line(digs, [](const DigRecord& r) { return logMoney(r.money); });
    after.label = "wallet after the dig";
    after.colour = Blue;
    Series earned = line(digs, [](const DigRecord& r) { return logMoney(r.earned); });
    earned.label = "earned in the dig";
    earned.colour = Orange;
    // What the wallet saves for: the cheapest level still to buy, until none is left.
    Series next;
    next.label = "cheapest next level";
    next.colour = Red;
    next.style = 2;
    for (const DigRecord& r : digs) {
        std::map<UpgradeType, std::int32_t> owned;
        for (UpgradeType type : kUpgradeTypes)
            owned[type] = r.levels[static_cast<std::size_t>(type)] - 1;
        std::optional<UpgradeOffer> cheapest;
        for (UpgradeType type : kUpgradeTypes)
            if (auto offer = nextLevel(tables, owned, type);
                offer && (!cheapest || offer->price < cheapest->price))
                cheapest = offer;
        if (!cheapest) break;
        next.x.push_back(r.dig);
        next.y.push_back(logMoney(cheapest->price));
    }
    money.series = {after, earned};
    if (!next.x.empty()) money.series.push_back(next);

    Panel depth{.top = 0.65, .bottom = 0.41, .yLabel = "depth reached"};
    Series d = line(digs, [](const DigRecord& r) { return PLFLT(r.depth); });
    d.colour = Green;
    d.label = "deepest point";
    depth.series = {d};

    Panel levels{.top = 0.36, .bottom = 0.12, .yLabel = "upgrade level"};
    levels.xLabels = true;
    const Colour colours[] = {Blue, Red, Purple};
    for (UpgradeType type : kUpgradeTypes) {
        const auto k = static_cast<std::size_t>(type);
        // Kinds at the same level would hide each other: each is drawn a hair apart.
        const PLFLT apart = (static_cast<PLFLT>(k) - 1) * 0.08;
        Series s =
            steps(digs, [k, apart](const DigRecord& r) { return PLFLT(r.levels[k]) + apart; });
        s.colour = colours[k];
        const int size = tables[k] ? static_cast<int>(tables[k]->size()) : 0;
        s.label = upgradeTypeName(type);
        levels.series.push_back(std::move(s));
        levels.yMax = std::max<PLFLT>(levels.yMax, size);
        if (summary.maxedAtDig[k])
            levels.marks.push_back({PLFLT(*summary.maxedAtDig[k]), colours[k], ""});
    }
    levels.yLabel = fmt::format("upgrade level (of {})", levels.yMax);

    // Where every table is used up, the economy has nothing left to say.
    int allMaxed = 0;
    bool everyTable = true;
    for (const auto& at : summary.maxedAtDig) {
        if (at) allMaxed = std::max(allMaxed, *at);
        everyTable = everyTable && at;
    }
    if (everyTable)
        for (Panel* p : {&money, &depth})
            p->marks.push_back(
                {PLFLT(allMaxed), Ink, fmt::format("all maxed at dig {}", allMaxed)});
    drawBoth(base, title, {money, depth, levels}, 0.5, digs.back().dig + 0.5);
}

void writeSpreadPlot(const std::vector<SeedRun>& runs, const std::string& title,
                     const fs::path& base) {
    std::size_t longest = 0;
    for (const SeedRun& run : runs) longest = std::max(longest, run.digs.size());
    if (longest == 0) throw std::runtime_error("no digs to plot");

    // One faint line a seed, and their median bold.
    auto panel = [&](PLFLT top, PLFLT bottom, const char* label, Colour colour,
                     const std::function<PLFLT(const DigRecord&)>& f) {
        Panel p{.top = top, .bottom = bottom, .yLabel = label};
        for (const SeedRun& run : runs) {
            Series s = line(run.digs, f);
            s.colour = Faint;
            s.width = 1.0;
            if (p.series.empty()) s.label = "one line a seed";
            p.series.push_back(std::move(s));
        }
        Series median;
        median.colour = colour;
        median.width = 2.5;
        median.label = fmt::format("median of {} seeds", runs.size());
        for (std::size_t i = 0; i < longest; ++i) {
            std::vector<PLFLT> values;
            for (const SeedRun& run : runs)
                if (i < run.digs.size()) values.push_back(f(run.digs[i]));
            std::sort(values.begin(), values.end());
            const std::size_t n = values.size();
            median.x.push_back(static_cast<PLFLT>(i + 1));
            median.y.push_back(n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
        }
        p.series.push_back(std::move(median));
        return p;
    };
    Panel money = panel(0.94, 0.70, "wallet (log scale)", Blue,
                        [](const DigRecord& r) { return logMoney(r.money); });
    money.logY = true;
    Panel depth = panel(0.65, 0.41, "depth reached", Green,
                        [](const DigRecord& r) { return PLFLT(r.depth); });
    Panel levels = panel(0.36, 0.12, "levels owned (all kinds)", Purple, [](const DigRecord& r) {
        return PLFLT(std::accumulate(r.levels.begin(), r.levels.end(), 0));
    });
    levels.xLabels = true;
    drawBoth(base, title, {money, depth, levels}, 0.5, static_cast<PLFLT>(longest) + 0.5);
}

bool plotsAvailable() {
    return true;
}

#else

bool plotsAvailable() {
    return false;
}

void writeEconomyPlot(const std::vector<DigRecord>&, const UpgradeTables&, const std::string&,
                      const fs::path&) {
    throw std::runtime_error("this build has no plotting library (PLplot)");
}

void writeSpreadPlot(const std::vector<SeedRun>&, const std::string&, const fs::path&) {
    throw std::runtime_error("this build has no plotting library (PLplot)");
}

#endif

}  // namespace drill
