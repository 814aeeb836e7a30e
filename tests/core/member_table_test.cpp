// The member table against an independent copy of the interface's 121 rows.

#include <paperlet/members.h>

#include <gtest/gtest.h>

#include <fstream>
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
