// The member table against an independent copy of the interface's 121 rows.

#include <paperlet/members.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace paperlet {
namespace {

struct Row {
    int slot;
    std::string name, kind, dispid, params;
};

std::vector<Row> loadRows() {
    std::ifstream in(std::string(PAPERLET_SOURCE_DIR) + "/tests/core/data/member_table.tsv");
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Row r;
        std::string slot;
        std::getline(fields, slot, '\t');
        std::getline(fields, r.name, '\t');
        std::getline(fields, r.kind, '\t');
        std::getline(fields, r.dispid, '\t');
        std::getline(fields, r.params, '\t');
        r.slot = std::stoi(slot);
        rows.push_back(r);
    }
    return rows;
}

// The parameters as the data file writes them: "Left:Int32,Top:Int32", "-" for none.
std::string paramsOf(const MemberInfo& m) {
    std::string s;
    for (const ParamInfo& p : m.params) {
        if (!s.empty()) s += ",";
        s += std::string(p.isValue ? "value" : p.name) + ":" + std::string(paramTypeName(p.type));
        if (p.optional) s += "?";
    }
    return s.empty() ? "-" : s;
}

TEST(MemberTable, MatchesTheInterfaceRowByRow) {
    const std::vector<Row> rows = loadRows();
    ASSERT_EQ(rows.size(), 121u) << "data file not found or incomplete";
    ASSERT_EQ(members().size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const MemberInfo& m = members()[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(m.slot, r.slot);
        EXPECT_EQ(m.name, r.name);
        EXPECT_EQ(memberKindName(m.kind), r.kind);
        EXPECT_EQ(m.dispid, std::stoul(r.dispid, nullptr, 16));
        EXPECT_EQ(paramsOf(m), r.params);
        // Every look-up leads back to the same row.
        EXPECT_EQ(findMemberBySlot(r.slot), &m);
        EXPECT_EQ(findMemberByDispId(m.dispid), &m);
        EXPECT_EQ(findMember(r.name), &m);
    }
}

// A name as a host hands it over: zero-terminated, in memory of its own
// length, so that a look-up that read past its end would be caught under
// the address sanitizer.
std::unique_ptr<char[]> hostText(std::string_view s) {
    auto text = std::make_unique<char[]>(s.size() + 1);
    std::memcpy(text.get(), s.data(), s.size());
    text[s.size()] = '\0';
    return text;
}

std::string withCase(std::string_view name, int (*change)(int)) {
    std::string s(name);
    for (char& c : s) c = char(change(static_cast<unsigned char>(c)));
    return s;
}

// Every way of looking a name up agrees, in any letter case.
const MemberInfo* foundEveryWay(std::string_view name) {
    const MemberInfo* byView = findMember(name);
    const MemberInfo* byText = findMember(hostText(name).get());
    const std::u16string wide(name.begin(), name.end());
    const MemberInfo* byWide = findMember(std::u16string_view(wide));
    EXPECT_EQ(byText, byView) << name;
    EXPECT_EQ(byWide, byView) << name;
    return byView;
}

TEST(MemberTable, FindsEveryNameInAnyLetterCaseAndNothingNextToIt) {
    for (const MemberInfo& m : members()) {
        SCOPED_TRACE(std::string(m.name));
        EXPECT_EQ(foundEveryWay(m.name), &m);
        EXPECT_EQ(foundEveryWay(withCase(m.name, ::toupper)), &m);
        EXPECT_EQ(foundEveryWay(withCase(m.name, ::tolower)), &m);
        // A character more or less, or a space.
        EXPECT_EQ(foundEveryWay(std::string(m.name) + "x"), nullptr);
        EXPECT_EQ(foundEveryWay(std::string(m.name) + " "), nullptr);
        EXPECT_EQ(foundEveryWay(" " + std::string(m.name)), nullptr);
        const std::string shorter(m.name.substr(0, m.name.size() - 1));
        if (const MemberInfo* other = foundEveryWay(shorter)) {
            EXPECT_EQ(other->name, shorter);
        }
        // One letter in the other case, or made into something else that is
        // close to it in its bits: punctuation, a control or a byte past ASCII.
        for (size_t i = 0; i < m.name.size(); ++i) {
            std::string changed(m.name);
            changed[i] = char(m.name[i] ^ 0x20);
            EXPECT_EQ(foundEveryWay(changed), &m) << changed;
            for (int bit : {0x40, 0x60, 0x80, 0xA0}) {
                changed[i] = char(m.name[i] ^ bit);
                EXPECT_EQ(foundEveryWay(changed), nullptr) << changed;
            }
        }
    }
}

TEST(MemberTable, FindsNoNameThatIsNone) {
    const std::string kNames[] = {"", "W", "Wi", "Wid", "Widt", "NoSuchMember", "Width ", "W\xC3\xAE" "dth",
                                  "tbForeColour", "tbForeColo", std::string(5000, 'x'), "tbFontStrikeThroughX",
                                  std::string("Width\0", 6)};
    for (const std::string& name : kNames) {
        EXPECT_EQ(findMember(std::string_view(name)), nullptr) << name;
        if (name.find('\0') == std::string::npos) {
            EXPECT_EQ(findMember(hostText(name).get()), nullptr) << name;
        }
    }
}

TEST(MemberTable, CountsMethodsAndSetters) {
    int methods = 0, puts = 0;
    for (const MemberInfo& m : members()) (m.kind == MemberKind::Method ? methods : puts)++;
    EXPECT_EQ(methods, 17);
    EXPECT_EQ(puts, 104);
}

TEST(MemberTable, DescribesAMemberOnOneLine) {
    EXPECT_EQ(describeMember(*findMember("cSetDimensions")),
              " 16  cSetDimensions       method 0x6003006B  Left: Int32, Top: Int32, Width: Int32");
    EXPECT_EQ(describeMember(*findMember("AddCombo")), "  1  AddCombo             method 0x60030064  ()");
    EXPECT_NE(describeMember(*findMember("AddTrans")).find("[INo: String]"), std::string::npos);
}

}  // namespace
}  // namespace paperlet
