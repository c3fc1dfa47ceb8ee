// The shape of a tree read from a data block (triggers, effects), for comparing what a reader built.
#pragma once

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <typeinfo>

// The tree below the node as the classes of its children (a placeholder, where the tree has a kind of
// them (TPlaceholder not void), as the class it stands in for, a context block as the class followed by "<key>"), grandchildren in parentheses, siblings spaced.
template <class TNode, class TPlaceholder, class TContext>
std::string TreeShape(const TNode& node) {
    std::string text;
    for (int32_t i = 0; i < node.GetChildCount(); ++i) {
        const TNode& child = node.GetChild(i);
        if (!text.empty()) text += " ";
        const TPlaceholder* placeholder = nullptr;
        if constexpr (!std::is_void_v<TPlaceholder>) placeholder = dynamic_cast<const TPlaceholder*>(&child);
        if (placeholder) {
            if constexpr (!std::is_void_v<TPlaceholder>) text += placeholder->GetStandsFor();
        } else {
            int status = 0;
            char* name = abi::__cxa_demangle(typeid(child).name(), nullptr, nullptr, &status);
            text += status == 0 ? name : typeid(child).name();
            std::free(name);
        }
        if (const auto* context = dynamic_cast<const TContext*>(&child))
            text += std::string("<") + context->GetScopeChange().token.GetText() + ">";
        if (child.GetChildCount() > 0) text += "(" + TreeShape<TNode, TPlaceholder, TContext>(child) + ")";
    }
    return text;
}
