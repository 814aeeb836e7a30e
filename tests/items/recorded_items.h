#pragma once
// A control on the recording toolkit for the placed-item tests, and the
// table-driven check that every setter of a kind stores its value in the
// current record first and then applies it to the current widget, one
// operation after another.

#include "support/recorded_control.h"

#include <paperlet/members.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace paperlet::test {

inline Variant i16(int v) { return Variant(int16_t(v)); }
inline Variant i32(int32_t v) { return Variant(v); }
inline Variant boolean(int v) { return Variant::boolean(int16_t(v)); }
inline Variant str(std::u16string_view v) { return Variant(v); }

// One setter of a kind: its arguments, the widget operations it makes on the
// current element (written for element `{}`), and whether a record holds the
// value it stored.
template <typename Record>
struct SetterCase {
    const char* member;
    std::vector<Variant> args;
    std::vector<std::string> ops;
    std::function<bool(const Record&)> stored;
};

class RecordedItems : public RecordedControl {
protected:
    void add(std::string_view member, int times = 1) {
        for (int i = 0; i < times; ++i) ASSERT_EQ(call(member), Status::Success) << member;
    }

    // Make the toolkit refuse exactly the operation `op`.
    void refuse(const std::string& op, Status s = Status::InvalidPropertyValue) {
        toolkit.failWhen = [op, s](const std::string& o) { return o == op ? s : Status::Success; };
    }
    void refuseNothing() { toolkit.failWhen = nullptr; }

    std::u16string text(Widget w, int32_t index) const { return prop<std::u16string>(w, index, Prop::Text); }

    // The ops of a case with "{}" replaced by the element name, as logged.
    static std::vector<std::string> opsOn(const std::vector<std::string>& ops, const std::string& elementName) {
        std::vector<std::string> out;
        for (std::string op : ops) {
            if (auto at = op.find("{}"); at != std::string::npos) op.replace(at, 2, elementName);
            out.push_back(std::move(op));
        }
        return out;
    }

    // Every setter of the table, on the second of two items so that the
    // current item is not element 0: the record of item 2 holds the value, the
    // record of item 1 does not, and the widget operations are those listed.
    template <typename Record>
    void expectStoreThenApply(const char* adder, const std::vector<Record>& table, const char* array,
                              const std::vector<SetterCase<Record>>& cases) {
        add(adder, 2);
        const std::string current = std::string(array) + "[1]";
        for (const auto& c : cases) {
            SCOPED_TRACE(c.member);
            toolkit.clearLog();
            EXPECT_EQ(call(c.member, c.args), Status::Success);
            EXPECT_EQ(toolkit.log, opsOn(c.ops, current));
            EXPECT_TRUE(c.stored(table.at(1))) << "the current record does not hold the value";
            EXPECT_FALSE(c.stored(table.at(0))) << "the value went to an earlier record";
        }
    }

    // A widget that refuses any one operation of a setter: the setter fails
    // with the widget's error there, the operations before it are done, and
    // the record already holds the new value.
    template <typename Record>
    void expectRefusalKeepsTheRecord(const char* adder, const std::vector<Record>& table, const char* array,
                                     const std::vector<SetterCase<Record>>& cases) {
        add(adder);
        const std::string current = std::string(array) + "[0]";
        for (const auto& c : cases) {
            const std::vector<std::string> ops = opsOn(c.ops, current);
            for (size_t k = 0; k < ops.size(); ++k) {
                SCOPED_TRACE(std::string(c.member) + " refused at " + ops[k]);
                refuse(ops[k]);
                toolkit.clearLog();
                EXPECT_EQ(call(c.member, c.args), Status::InvalidPropertyValue);
                EXPECT_EQ(toolkit.log, std::vector<std::string>(ops.begin(), ops.begin() + long(k)));
                EXPECT_TRUE(c.stored(table.at(0)));
                refuseNothing();
                // The control stays usable: the same call then succeeds.
                EXPECT_EQ(call(c.member, c.args), Status::Success);
            }
        }
    }

    // Before the first item of the kind every setter fails with
    // SubscriptOutOfRange and touches no widget, even with items of every
    // other kind added.
    template <typename Record>
    void expectNothingBeforeTheFirstItem(const char* ownAdd, const std::vector<Record>& table,
                                         const std::vector<SetterCase<Record>>& cases) {
        for (const char* other : {"AddCombo", "AddTextBox", "AddCheckBox", "AddLabel", "AddShape", "AddLine"})
            if (std::string_view(other) != ownAdd) add(other);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.member);
            toolkit.clearLog();
            EXPECT_EQ(call(c.member, c.args), Status::SubscriptOutOfRange);
            EXPECT_TRUE(toolkit.log.empty());
        }
        EXPECT_TRUE(table.empty());
        EXPECT_EQ(state().HighestTabIndex, 0);
    }
};

}  // namespace paperlet::test
