/*
 * Stands in for a real toolkit by turning calls into text and keeping values in maps. Property
 * writes, moves and focus changes build their log text first, offer it to failWhen, then require
 * the element to be in loaded, and only after that store or log. Surface, paint and group calls
 * skip the loaded test and leave nothing but their text. Reads come from props, so they see what
 * earlier writes and moves stored. An element has to be created or loaded before its properties
 * can be used.
 */
#pragma once
// A toolkit that keeps properties in memory and records every operation in
// order, for tests of the order of stores and widget calls. A test can make
// any operation fail by setting `failWhen`.

#include "core/widgets.h"
#include "platform/widget_model.h"
#include "platform/widget_toolkit.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace paperlet::test {

// An array element carries its index even when it is 0, as in "Texts[0]", while a single widget is
// named without one. The bound on the id keeps the table lookup in range.
inline std::string refName(WidgetRef w) {
    std::string n(widgetName(w.id));
    if (w.id < WidgetCount && kDesignerSurface[w.id].isArray) n += "[" + std::to_string(w.index) + "]";
    return n;
}

class RecordingToolkit : public WidgetToolkit {
public:
    using Value = std::variant<float, bool, int32_t, std::u16string>;

    // Operations as text: "set Texts[0].Left=10", "move Qty[2] 238,159", "load Texts[1]",
    // "focus Qty[0]", "paint 15,126-585,225 #0", "yield".
    std::vector<std::string> log;
    // Return a failure for the operation whose log text it is given.
    std::function<Status(const std::string&)> failWhen;
    // Holds values from successful writes and moves only; surface sizes and colours are not kept
    // here.
    std::map<std::pair<WidgetRef, Prop>, Value, std::less<>> props;
    std::set<std::pair<WidgetId, int32_t>> loaded;
    ToolkitEvents* sink = nullptr;
    // Tasks posted to the message loop, which the tests run by hand.
    std::vector<std::function<void()>> posted;

    // Drops the text alone: stored properties and loaded elements stay, so a test can set up a
    // form and then record just the step it checks.
    void clearLog() { log.clear(); }

    // Creation makes index 0 exist, so a later loadElement for index 0 answers
    // ElementAlreadyLoaded.
    Status createWidget(WidgetId id, WidgetKind, std::string_view, bool) override {
        loaded.insert({id, 0});
        return record("create " + std::string(widgetName(id)));
    }
    Status groupCells(std::span<const WidgetId> arrays) override {
        return record("group " + std::to_string(arrays.size()) + " arrays");
    }
    Status loadElement(WidgetId array, int32_t index) override {
        const std::string op = "load " + refName({array, index});
        // The forced failure comes before the duplicate test and the insert, so a load that was
        // made to fail leaves the element unloaded.
        if (Status s = fail(op); failed(s)) return s;
        if (loaded.count({array, index})) return Status::ElementAlreadyLoaded;
        loaded.insert({array, index});
        log.push_back(op);
        return Status::Success;
    }
    Status setFloat(WidgetRef w, Prop p, float v) override { return put(w, p, v, fmt(v)); }
    Status setBool(WidgetRef w, Prop p, bool v) override { return put(w, p, v, v ? "true" : "false"); }
    Status setInt(WidgetRef w, Prop p, int32_t v) override { return put(w, p, v, std::to_string(v)); }
    Status setText(WidgetRef w, Prop p, std::u16string_view v) override {
        // The log text narrows each UTF-16 unit to one char, so it is readable for ASCII only; the
        // stored value keeps the full string.
        return put(w, p, std::u16string(v), "\"" + std::string(v.begin(), v.end()) + "\"");
    }
    Status getFloat(WidgetRef w, Prop p, float& out) override { return get(w, p, out); }
    Status getBool(WidgetRef w, Prop p, bool& out) override { return get(w, p, out); }
    Status getInt(WidgetRef w, Prop p, int32_t& out) override { return get(w, p, out); }
    // An absent width or height is left out of the text and keeps its stored value. With both
    // given, the text reads like "move Qty[2] 238,159 w=50 h=20", and failWhen must match that
    // whole form.
    Status move(WidgetRef w, float l, float t, std::optional<float> wd, std::optional<float> h) override {
        std::string op = "move " + refName(w) + " " + fmt(l) + "," + fmt(t);
        if (wd) op += " w=" + fmt(*wd);
        if (h) op += " h=" + fmt(*h);
        if (Status s = check(w, op); failed(s)) return s;
        props[{w, Prop::Left}] = l;
        props[{w, Prop::Top}] = t;
        if (wd) props[{w, Prop::Width}] = *wd;
        if (h) props[{w, Prop::Height}] = *h;
        log.push_back(op);
        return Status::Success;
    }
    // Names for assistive technology are not part of the recorded order.
    Status setAccessibleName(WidgetRef w, std::u16string_view name) override {
        names[w] = std::u16string(name);
        return Status::Success;
    }
    // Only the pointer is kept; the grid lines still belong to the caller.
    void setGridLines(const GridLines* l) override { gridLines = l; }
    std::map<WidgetRef, std::u16string> names;
    const GridLines* gridLines = nullptr;
    Status setFocus(WidgetRef w) override { return check(w, "focus " + refName(w), true); }
    Status setSurfaceWidth(float v) override { return record("surface.Width=" + fmt(v)); }
    Status setSurfaceHeight(float v) override { return record("surface.Height=" + fmt(v)); }
    Status setSurfaceBackColor(int32_t c) override { return record("surface.BackColor=" + std::to_string(c)); }
    Status paintRectangle(float x1, float y1, float x2, float y2, int32_t c) override {
        return record("paint " + fmt(x1) + "," + fmt(y1) + "-" + fmt(x2) + "," + fmt(y2) + " #" + std::to_string(c));
    }
    // Has no status to return, so failWhen is not asked.
    void yield() override { log.push_back("yield"); }
    // Queues the task without running or logging it.
    void post(std::function<void()> task) override { posted.push_back(std::move(task)); }
    void setEventSink(ToolkitEvents* s) override { sink = s; }

private:
    // std::to_string writes six decimals, so trailing zeros and then a bare point are cut: 10 goes
    // from "10.000000" through "10." to "10", and 0.5 becomes "0.5".
    static std::string fmt(float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    Status fail(const std::string& op) { return failWhen ? failWhen(op) : Status::Success; }
    Status record(const std::string& op) {
        if (Status s = fail(op); failed(s)) return s;
        log.push_back(op);
        return Status::Success;
    }
    Status check(WidgetRef w, const std::string& op, bool logIt = true) {
        if (Status s = fail(op); failed(s)) return s;
        if (!loaded.count({w.id, w.index})) return Status::ElementNotLoaded;
        // move writes its own entry after storing its values, so its text is skipped here;
        // otherwise it would appear twice.
        if (logIt && op.rfind("move ", 0) != 0) log.push_back(op);
        return Status::Success;
    }
    template <typename T>
    Status put(WidgetRef w, Prop p, T v, const std::string& text) {
        const std::string op = "set " + refName(w) + "." + std::string(propertyName(p)) + "=" + text;
        if (Status s = fail(op); failed(s)) return s;
        if (!loaded.count({w.id, w.index})) return Status::ElementNotLoaded;
        props[{w, p}] = Value(std::move(v));
        log.push_back(op);
        return Status::Success;
    }
    // Reads are neither logged nor offered to failWhen. A property never set, or last set with
    // another type, reads as zero, false or empty with Success.
    template <typename T>
    Status get(WidgetRef w, Prop p, T& out) {
        if (!loaded.count({w.id, w.index})) return Status::ElementNotLoaded;
        auto it = props.find({w, p});
        out = (it != props.end() && std::holds_alternative<T>(it->second)) ? std::get<T>(it->second) : T{};
        return Status::Success;
    }
};

}  // namespace paperlet::test
