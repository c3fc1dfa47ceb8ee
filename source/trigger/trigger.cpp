// The trigger tree: children, evaluation of the composites and the description protocol.
#include "trigger/trigger.h"

#include <algorithm>

#include "definitions/definitiondatabase.h"
#include "event/eventscope.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "text/textdatabase.h"
#include "trigger/triggerfactory.h"

// Holds the tree of conditions together: building, evaluating and describing it. While a block is
// read, HandleToken passes each key to the factory, which hangs the new node below its parent
// through AddChild. Evaluation then recurses from a node through EvaluateAll or EvaluateAny to the
// leaves. Describing walks the same tree and evaluates again, through LineStart, for each marked
// line.
CTrigger::~CTrigger() = default;

void CTrigger::HandleToken(CReader& reader, int32_t kind) {
    TriggerFactory(*this, reader, kind);
}

void CTrigger::SetValue(const CToken&) {}

bool CTrigger::ReadThisOrFrom(const CToken& value) {
    if (value.IsKind(KEYWORD_THIS)) m_this = true;
    else if (value.IsKind(KEYWORD_FROM)) m_from = true;
    else return false;
    return true;
}

// The counts are taken from the parent at this moment, so the parent must be attached before its
// own block is read. Below a node with depth 2 and neighbour count 1, a neighbour block gets 3 and
// 2. The returned reference survives later additions, as the vector holds pointers.
CTrigger& CTrigger::AddChild(std::unique_ptr<CTrigger> child, bool neighbourBlock) {
    child->m_depth = m_depth + 1;
    child->m_neighbourDepth = m_neighbourDepth + (neighbourBlock ? 1 : 0);
    m_children.push_back(std::move(child));
    return *m_children.back();
}

bool CTrigger::ChangesNothing() const {
    if (!NodeChangesNothing()) return false;
    for (const auto& child : m_children)
        if (!child->ChangesNothing()) return false;
    return true;
}

bool CTrigger::EvaluateAll(CEventScope& scope) const {
    for (const auto& child : m_children)
        if (!child->Evaluate(scope)) return false;
    return true;
}

bool CTrigger::EvaluateAny(CEventScope& scope) const {
    for (const auto& child : m_children)
        if (child->Evaluate(scope)) return true;
    return false;
}

std::string CTrigger::Indentation(int32_t indent) {
    // Without the clamp a negative level would turn into a huge size_t.
    return std::string(static_cast<size_t>(std::max(indent, 0)) * 3, ' ');
}

std::string CTrigger::LineStart(CEventScope& scope, bool negated, int32_t indent) const {
    return Indentation(indent) + (Evaluate(scope) != negated ? "(\xA7G*\xA7W)" : "(\xA7R*\xA7W)");
}

std::string CTrigger::Describe(CEventScope&, bool, int32_t) const {
    return std::string();
}

std::string CTrigger::DescribeChildren(CEventScope& scope, bool negated, int32_t indent) const {
    std::string text;
    for (const auto& child : m_children) {
        const std::string line = child->Describe(scope, negated, indent);
        if (!line.empty()) text += child->LineStart(scope, negated, indent) + line;
        text += child->DescribeChildren(scope, negated, indent);
    }
    return text;
}

std::string CTrigger::DescribeBlock(CEventScope& scope, bool negated, int32_t indent, const std::string& header,
                                    CEventScope& childScope, const char* endKey) const {
    // One statement per step: the marker and the children both evaluate, in this order.
    std::string text = LineStart(scope, negated, indent);
    text += header + "\n";
    // The qualified call bypasses the override. A virtual call would lead from
    // COrTrigger::DescribeChildren back into this method without end.
    text += CTrigger::DescribeChildren(childScope, negated, indent + 1);
    return text + Indentation(indent) + LocalizeKey(OSTREL_TEXT_SOURCE, endKey) + "\n";
}

std::string COrTrigger::DescribeChildren(CEventScope& scope, bool negated, int32_t indent) const {
    return DescribeBlock(scope, negated, indent, LocalizeKey(OSTREL_TEXT_SOURCE, "OR_TRIGGER_STARTS"), scope,
                         "OR_TRIGGER_ENDS");
}

void CMTTHModifier::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_FACTOR) {
        CTrigger::HandleToken(reader, kind);
        return;
    }
    // Starts from the present factor, which stays in force when the read fails.
    int32_t raw = m_factor.GetRaw();
    if (reader.ReadFixedPoint(raw)) m_factor = CFixedPoint::FromRaw(raw);
}
