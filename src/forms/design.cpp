/*
 * Derives the focus order from a stored design and checks a design before it is built. TabChain
 * walks the controls from the form downwards; CheckDesign rejects designs the form could not
 * build.
 */
#include "design.h"

#include <algorithm>
#include <set>
#include <string>

#include "exception.h"

namespace {

bool TakesFocus(TControlKind kind) {
    return kind == TControlKind::Edit || kind == TControlKind::Button ||
           kind == TControlKind::CheckBox || kind == TControlKind::ComboBox;
}

bool IsDialog(TControlKind kind) {
    return kind == TControlKind::OpenDialog || kind == TControlKind::SaveDialog;
}

// A group box stands in the chain at its own TabOrder, with its children in their order. Example:
// edit A at 1 and box G at 0, holding button B at 0 and check box C at 1, give B, C, A. A box at
// -1 drops its children too.
void AppendChain(const TFormDesign& design, std::string_view parent,
                 std::vector<const TControlDesign*>& chain) {
    std::vector<const TControlDesign*> children;
    for (const TControlDesign& control : design.Controls)
        if (control.Parent == parent && control.TabOrder >= 0 && !IsDialog(control.Kind))
            children.push_back(&control);
    // The sort is stable, so equal TabOrder values keep their design order.
    std::stable_sort(children.begin(), children.end(),
                     [](const auto* a, const auto* b) { return a->TabOrder < b->TabOrder; });
    for (const TControlDesign* child : children) {
        if (child->Kind == TControlKind::GroupBox)
            AppendChain(design, child->Name, chain);
        else if (TakesFocus(child->Kind))
            chain.push_back(child);
    }
}

}  // namespace

std::vector<const TControlDesign*> TabChain(const TFormDesign& design) {
    std::vector<const TControlDesign*> chain;
    AppendChain(design, "", chain);
    return chain;
}

void CheckDesign(const TFormDesign& design) {
    std::set<std::string_view> names, groupBoxes;
    for (const TControlDesign& control : design.Controls) {
        const std::string where = std::string(design.Name) + "." + std::string(control.Name);
        if (control.Name.empty() || !names.insert(control.Name).second)
            throw Exception(where + ": a component needs a name of its own");
        if (!control.Parent.empty() && (IsDialog(control.Kind) || !groupBoxes.count(control.Parent)))
            throw Exception(where + ": the parent " + std::string(control.Parent) +
                            " is not a group box designed before it");
        // A box joins the set only after its own checks, so it cannot be its own parent, and no
        // control can name a box designed after it.
        if (control.Kind == TControlKind::GroupBox) groupBoxes.insert(control.Name);
    }
}
