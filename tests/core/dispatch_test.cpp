// Dispatch by name, slot and dispatch id, with automation-style coercion.

#include <paperlet/members.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace paperlet {
namespace {

// An interface that records which member ran and with which arguments.
class RecordingInterface : public Interface {
public:
    // 0 means that no member has run. It can serve as the mark because slot 0 is refused by
    // invokeSlot.
    int slot = 0;
    std::vector<Variant> args;

// Expanding members.def with this macro gives one override per entry, each storing its own slot
// number and the arguments as received. __VA_OPT__ drops the inner list for a member without
// parameters, which leaves args empty. The macro must be defined before the include, and it is
// undefined afterwards so that the list can be expanded again with another meaning.
#define PAPERLET_MEMBER(s, name, kind, dispid, ...)                              \
    Status name(PAPERLET_FOR_EACH(PAPERLET_DECL, __VA_ARGS__)) override {       \
        slot = s;                                                                \
        args = std::vector<Variant>{__VA_OPT__(PAPERLET_FOR_EACH(PAPERLET_CALL, __VA_ARGS__))}; \
        return Status::Success;                                                  \
    }
#include <paperlet/members.def>
#undef PAPERLET_MEMBER
};

// All three routes must end in slot 16 with the same three arguments.
TEST(Dispatch, ReachesTheSameMemberByNameSlotAndDispatchId) {
    RecordingInterface t;
    const std::vector<Variant> args = {Variant(int32_t(1)), Variant(int32_t(2)), Variant(int32_t(3))};
    EXPECT_EQ(invoke(t, "cSetDimensions", args), Status::Success);
    EXPECT_EQ(t.slot, 16);
    // The slot is reset before each route; otherwise the 16 left by the previous call would hide a
    // route that reaches nothing.
    t.slot = 0;
    EXPECT_EQ(invoke(t, "CSETDIMENSIONS", args), Status::Success);  // names ignore letter case
    EXPECT_EQ(t.slot, 16);
    t.slot = 0;
    EXPECT_EQ(invokeSlot(t, 16, args), Status::Success);
    EXPECT_EQ(t.slot, 16);
    t.slot = 0;
    EXPECT_EQ(invokeDispId(t, 0x6003006B, args), Status::Success);
    EXPECT_EQ(t.slot, 16);
    EXPECT_EQ(t.args, args);
}

// Each route has its own refusal: an unknown name gives UnknownName, an unknown dispatch id
// MemberNotFound, and a slot outside the table InvalidArgument.
TEST(Dispatch, RefusesWhatNoMemberAnswers) {
    RecordingInterface t;
    const std::vector<Variant> one = {Variant(int32_t(1))};
    EXPECT_EQ(invoke(t, "NoSuchMember", one), Status::UnknownName);
    EXPECT_EQ(invoke(t, "", one), Status::UnknownName);
    EXPECT_EQ(invokeDispId(t, 0x12345678, one), Status::MemberNotFound);
    EXPECT_EQ(invokeSlot(t, 0, one), Status::InvalidArgument);
    EXPECT_EQ(invokeSlot(t, 122, one), Status::InvalidArgument);
    // One check after all five calls is enough, because a member that ran would have left its slot
    // number here.
    EXPECT_EQ(t.slot, 0);
}

// No member can be read, so the loop asks for each one as a property get and expects the same
// refusal. The empty argument list does not matter: the kind is judged before the number of
// arguments, or the setters would answer BadParamCount.
TEST(Dispatch, AnyPropertyGetIsMemberNotFound) {
    RecordingInterface t;
    for (const MemberInfo& m : members()) {
        EXPECT_EQ(invoke(t, m, {}, InvokeKind::PropertyGet), Status::MemberNotFound) << m.name;
    }
    EXPECT_EQ(t.slot, 0);
    // A setter called as a method, or a method as a setter, is not found either.
    const std::vector<Variant> v = {Variant(int32_t(1))};
    EXPECT_EQ(invoke(t, "FormType", v, InvokeKind::Method), Status::MemberNotFound);
    EXPECT_EQ(invoke(t, "AddCombo", {}, InvokeKind::PropertyPut), Status::MemberNotFound);
    // The same member and value succeed once the kind is right, which shows that the kind alone
    // caused the refusal above.
    EXPECT_EQ(invoke(t, "FormType", v, InvokeKind::PropertyPut), Status::Success);
}

// Two different failures are kept apart. A wrong number of arguments gives BadParamCount, while a
// right number with an empty one in a required place gives ParamNotOptional. AddTrans has nine
// parameters of which only the last is required: one argument is enough, nine empty ones fail for
// the missing value, and ten are too many.
TEST(Dispatch, ChecksTheNumberOfArguments) {
    struct {
        const char* member;
        std::vector<Variant> args;
        Status expected;
    } const kCases[] = {
        {"AddCombo", {}, Status::Success},
        {"AddCombo", {Variant(int32_t(1))}, Status::BadParamCount},
        {"FormType", {}, Status::BadParamCount},
        {"FormType", {Variant(int32_t(1)), Variant(int32_t(2))}, Status::BadParamCount},
        {"cSetDimensions", {Variant(int32_t(1)), Variant(int32_t(2))}, Status::BadParamCount},
        {"cSetDimensions", {Variant(int32_t(1)), Variant(), Variant(int32_t(3))}, Status::ParamNotOptional},
        {"FormType", {Variant()}, Status::ParamNotOptional},
        // The data setters need their Index before the value.
        {"TextBox", {Variant(u"x")}, Status::BadParamCount},
        {"TextBox", {Variant(), Variant(u"x")}, Status::ParamNotOptional},
        // AddTrans: only the assigned value is required.
        {"AddTrans", {Variant(1.0)}, Status::Success},
        {"AddTrans", std::vector<Variant>(9, Variant()), Status::ParamNotOptional},
        {"AddTrans", std::vector<Variant>(10, Variant(1.0)), Status::BadParamCount},
    };
    for (const auto& c : kCases) {
        // A new recorder for each case starts with slot 0, so a member that ran in an earlier case
        // cannot be mistaken for this one.
        RecordingInterface t;
        EXPECT_EQ(invoke(t, c.member, c.args), c.expected) << c.member << " with " << c.args.size();
        if (c.expected != Status::Success) {
            // Arguments are checked in full before the member is called, so a refused call must
            // leave no trace in the recorder.
            EXPECT_EQ(t.slot, 0) << "the member ran: " << c.member;
        }
    }
}

// Four arguments are spread over nine parameters. The first three go to places 0 to 2, and the
// last goes to place 8 as the assigned value. The gap at place 1 is a text parameter and becomes
// an empty text; places 3 to 7 are numbers and become 0.0.
TEST(Dispatch, OmittedOptionalArgumentsAreEmptyTextsAndZeros) {
    RecordingInterface t;
    // Leading arguments fill the leading parameters; the last is the value.
    ASSERT_EQ(invoke(t, "AddTrans", std::vector<Variant>{Variant(u"A-1"), Variant(), Variant(u"pcs"), Variant(7.5)}),
              Status::Success);
    ASSERT_EQ(t.args.size(), 9u);
    EXPECT_EQ(t.args[0], Variant(u"A-1"));
    EXPECT_EQ(t.args[1], Variant(u""));
    EXPECT_EQ(t.args[2], Variant(u"pcs"));
    for (int i = 3; i < 8; ++i) EXPECT_EQ(t.args[i], Variant(0.0));
    EXPECT_EQ(t.args[8], Variant(7.5));
}

// Each row runs one conversion by itself, without a member call. Numbers are rounded first and
// checked against the range afterwards: 32767.4 rounds to 32767 and fits, while 32767.5 rounds to
// 32768 and overflows. Halves go to the even neighbour, so 2.5 gives 2, 3.5 gives 4 and -7.5 gives
// -8.
TEST(Coercion, ConvertsAsAnAutomationServerDoes) {
    struct {
        // A numeric text may have spaces around it, a sign, a fraction and an exponent, but all of
        // it must be a number: "12abc" is a type mismatch, not 12. Digits outside ASCII are
        // refused too. Of the hexadecimal literals, &HFFFF is taken as a 16-bit value and so
        // becomes -1, while &H10000 is too wide for that and gives 65536. Nine hexadecimal digits
        // are a type mismatch, not an overflow.
        Variant in;
        // For Bool, a non-zero number becomes -1, but a value that already is a Boolean keeps its
        // stored number, so a Boolean 1 stays 1. Code that reads such a flag must test for
        // non-zero and not compare with -1.
        ParamType to;
        Status status;
        // Rows that expect a failure leave this empty, and it is not compared for them.
        Variant out;
    } const kCases[] = {
        // To 16-bit: widths, numeric texts, rounding half to even, range.
        {Variant(int32_t(32767)), ParamType::Int16, Status::Success, Variant(int16_t(32767))},
        {Variant(int32_t(32768)), ParamType::Int16, Status::Overflow, {}},
        {Variant(int32_t(-32768)), ParamType::Int16, Status::Success, Variant(int16_t(-32768))},
        {Variant(int32_t(-32769)), ParamType::Int16, Status::Overflow, {}},
        {Variant(2.5), ParamType::Int16, Status::Success, Variant(int16_t(2))},
        {Variant(3.5), ParamType::Int16, Status::Success, Variant(int16_t(4))},
        {Variant(-2.5), ParamType::Int16, Status::Success, Variant(int16_t(-2))},
        {Variant(32767.4), ParamType::Int16, Status::Success, Variant(int16_t(32767))},
        {Variant(32767.5), ParamType::Int16, Status::Overflow, {}},
        {Variant(std::nan("")), ParamType::Int16, Status::Overflow, {}},
        {Variant(u" 12 "), ParamType::Int16, Status::Success, Variant(int16_t(12))},
        {Variant(u"-7.5"), ParamType::Int16, Status::Success, Variant(int16_t(-8))},
        {Variant(u"1e3"), ParamType::Int16, Status::Success, Variant(int16_t(1000))},
        {Variant(u"40000"), ParamType::Int16, Status::Overflow, {}},
        {Variant(u"twelve"), ParamType::Int16, Status::TypeMismatch, {}},
        {Variant(u""), ParamType::Int16, Status::TypeMismatch, {}},
        {Variant(u"12abc"), ParamType::Int16, Status::TypeMismatch, {}},
        {Variant(u"\u0661"), ParamType::Int16, Status::TypeMismatch, {}},
        {Variant::fromBool(true), ParamType::Int16, Status::Success, Variant(int16_t(-1))},
        // To 32-bit.
        {Variant(int16_t(-5)), ParamType::Int32, Status::Success, Variant(int32_t(-5))},
        {Variant(2147483647.0), ParamType::Int32, Status::Success, Variant(int32_t(2147483647))},
        {Variant(2147483648.0), ParamType::Int32, Status::Overflow, {}},
        {Variant(u"1e300"), ParamType::Int32, Status::Overflow, {}},
        {Variant(u"1e999"), ParamType::Int32, Status::Overflow, {}},
        // Too small for a double: zero, not an infinity.
        {Variant(u"1e-400"), ParamType::Int32, Status::Success, Variant(int32_t(0))},
        {Variant(u"-0.0001e-999"), ParamType::Int16, Status::Success, Variant(int16_t(0))},
        {Variant(u"0.001e400"), ParamType::Int32, Status::Overflow, {}},
        // Hexadecimal literals, as automation clients write colours.
        {Variant(u"&H8000000F"), ParamType::Int32, Status::Success, Variant(int32_t(0x8000000F))},
        {Variant(u"&hff"), ParamType::Int32, Status::Success, Variant(int32_t(255))},
        {Variant(u"&HFFFF"), ParamType::Int32, Status::Success, Variant(int32_t(-1))},
        {Variant(u"&H10000"), ParamType::Int32, Status::Success, Variant(int32_t(65536))},
        {Variant(u"&H10000"), ParamType::Int16, Status::Overflow, {}},
        {Variant(u"&H123456789"), ParamType::Int32, Status::TypeMismatch, {}},
        {Variant(u"&H"), ParamType::Int32, Status::TypeMismatch, {}},
        {Variant(u"&HFG"), ParamType::Int32, Status::TypeMismatch, {}},
        // To Boolean: numbers are true when not zero; words in any case.
        {Variant(int32_t(5)), ParamType::Bool, Status::Success, Variant::boolean(-1)},
        {Variant(0.0), ParamType::Bool, Status::Success, Variant::boolean(0)},
        {Variant::boolean(1), ParamType::Bool, Status::Success, Variant::boolean(1)},  // kept as received
        {Variant(u"TRUE"), ParamType::Bool, Status::Success, Variant::boolean(-1)},
        {Variant(u"false"), ParamType::Bool, Status::Success, Variant::boolean(0)},
        {Variant(u"-1"), ParamType::Bool, Status::Success, Variant::boolean(-1)},
        {Variant(u"yes"), ParamType::Bool, Status::TypeMismatch, {}},
        // To double and to text.
        {Variant(int32_t(3)), ParamType::Double, Status::Success, Variant(3.0)},
        {Variant(u"2.25"), ParamType::Double, Status::Success, Variant(2.25)},
        {Variant(u"1e-400"), ParamType::Double, Status::Success, Variant(0.0)},
        {Variant(u"x"), ParamType::Double, Status::TypeMismatch, {}},
        {Variant(int32_t(42)), ParamType::String, Status::Success, Variant(u"42")},
        {Variant(2.5), ParamType::String, Status::Success, Variant(u"2.5")},
        {Variant::fromBool(true), ParamType::String, Status::Success, Variant(u"True")},
        {Variant(), ParamType::String, Status::ParamNotOptional, {}},
    };
    for (const auto& c : kCases) {
        Variant out;
        const Status s = coerce(c.in, c.to, out);
        // The rows have no names, so a failure is reported by its index in the table, found by
        // pointer subtraction.
        EXPECT_EQ(s, c.status) << "case " << (&c - kCases);
        if (s == Status::Success) {
            EXPECT_EQ(out, c.out) << "case " << (&c - kCases);
        }
    }
}

// The same conversion runs inside a call: its failure becomes the result of the whole call, and on
// success the member receives the declared type.
TEST(Coercion, AStringWhereANumberIsDeclaredFailsTheCall) {
    RecordingInterface t;
    EXPECT_EQ(invoke(t, "cFontSize", std::vector<Variant>{Variant(u"big")}), Status::TypeMismatch);
    EXPECT_EQ(invoke(t, "cFontSize", std::vector<Variant>{Variant(u"9")}), Status::Success);
    // The text "9" arrives as a 16-bit number, so the member never sees the text.
    EXPECT_EQ(t.args, std::vector<Variant>{Variant(int16_t(9))});
}

TEST(Status, EveryFailureHasAShortMessage) {
    EXPECT_EQ(statusMessage(Status::Overflow), "Overflow");
    EXPECT_EQ(statusMessage(Status::SubscriptOutOfRange), "Subscript out of range");
    EXPECT_EQ(statusMessage(Status::InvalidPropertyValue), "Invalid property value");
    // A number that is no known status must still give a text, so a caller can print a message
    // without checking the value first.
    EXPECT_EQ(statusMessage(static_cast<Status>(0x80001234)), "Unknown status");
}

}  // namespace
}  // namespace paperlet
