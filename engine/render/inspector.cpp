/*
 * Draws a live view of a scene as an ImGui window and writes edits straight back into its objects.
 * Inspector::draw shows the frame's figures, then walks the objects with tree(), where a click
 * sets selected_, and then passes the selection to details() in the same frame. details() edits
 * the placement through the object's setters and hands one FieldEditor to each unfolded
 * component's reflect(), which calls back visit() per field. It must run inside an ImGui frame,
 * and the Begin, Push and TreeNode calls must stay paired with their ends on every path.
 */
#include "engine/render/inspector.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/binding.h"
#include "engine/core/scene.h"

namespace tamburo {

namespace {

// Null is answered first, so an empty reference reads "(none)"; a component is told by its
// object's path and its type.
std::string describe(Trackable* t) {
    if (!t) return "(none)";
    if (auto* o = dynamic_cast<Object*>(t)) return o->path();
    if (auto* c = dynamic_cast<Component*>(t)) return c->object().path() + " (" + c->type_name() + ")";
    return "?";
}

// One overload per kind of argument. No argument gives an empty text, so a binding prints as
// "operation()", and strings are quoted so that "5" and 5 look different.
std::string describe(const OpArg& a) {
    struct {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(int v) const { return std::to_string(v); }
        std::string operator()(float v) const { return std::to_string(v); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return "\"" + v + "\""; }
        std::string operator()(Object* v) const { return describe(v); }
    } text;
    return std::visit(text, a);
}

// Edits the elements in place and never changes the list's length. A folded node returns early
// because TreePop belongs only to an open one.
template <class T>
void list_editor(const char* name, std::vector<T>& values) {
    if (!ImGui::TreeNode(name, "%s [%zu]", name, values.size())) return;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Keeps the widgets of different elements apart by index in ImGui's ID stack.
        ImGui::PushID(static_cast<int>(i));
        const std::string label = "[" + std::to_string(i) + "]";
        if constexpr (std::is_same_v<T, int>)
            ImGui::DragInt(label.c_str(), &values[i]);
        else if constexpr (std::is_same_v<T, float>)
            ImGui::DragFloat(label.c_str(), &values[i], 0.05f);
        else if constexpr (std::is_same_v<T, std::string>)
            ImGui::InputText(label.c_str(), &values[i]);
        else if constexpr (std::is_same_v<T, Vec3>)
            ImGui::DragFloat3(label.c_str(), &values[i].x, 0.05f);
        ImGui::PopID();
    }
    ImGui::TreePop();
}

// Shows each reflected field with a widget of its kind; edits go straight into
// a design field. Runtime state is shown greyed and cannot be edited: the
// behaviour keeps it, and a hand on it would only break the behaviour's rules.
class FieldEditor : public Reflector {
public:
    // Marks only the next field visited; visit() takes the mark and clears it, so the field after
    // is editable unless marked too.
    void state_next(const char*) override { state_next_ = true; }
    void visit(const char* name, FieldRef ref) override {
        const bool state = state_next_;
        state_next_ = false;
        ImGui::PushID(name);
        ImGui::BeginDisabled(state);
        // Picks the show() overload by the type the reference holds.
        std::visit([&](auto&& v) { show(name, v); }, ref);
        ImGui::EndDisabled();
        ImGui::PopID();
    }

private:
    void show(const char* name, bool* v) { ImGui::Checkbox(name, v); }
    void show(const char* name, int* v) { ImGui::DragInt(name, v); }
    void show(const char* name, float* v) { ImGui::DragFloat(name, v, 0.05f); }
    void show(const char* name, std::string* v) { ImGui::InputText(name, v); }
    void show(const char* name, Vec2* v) { ImGui::DragFloat2(name, &v->x, 0.01f); }
    void show(const char* name, Vec3* v) { ImGui::DragFloat3(name, &v->x, 0.05f); }
    void show(const char* name, Quat* v) {
        Vec3 e = v->euler_angles();
        // Written back only on a change, so looking at a rotation does not put it through the
        // conversion to angles and back.
        if (ImGui::DragFloat3(name, &e.x, 0.5f)) *v = Quat::euler(e);
    }
    void show(const char* name, Color* v) { ImGui::ColorEdit4(name, &v->r); }
    void show(const char* name, std::vector<int>* v) { list_editor(name, *v); }
    void show(const char* name, std::vector<float>* v) { list_editor(name, *v); }
    void show(const char* name, std::vector<std::string>* v) { list_editor(name, *v); }
    void show(const char* name, std::vector<Vec3>* v) { list_editor(name, *v); }
    // Bindings are listed as text only, as "target -> component.operation(argument)".
    void show(const char* name, std::vector<Binding>* v) {
        if (!ImGui::TreeNode(name, "%s [%zu]", name, v->size())) return;
        for (const auto& b : *v)
            ImGui::BulletText("%s -> %s.%s(%s)", describe(b.target.raw()).c_str(), b.component.c_str(),
                              b.operation.c_str(), describe(b.arg).c_str());
        ImGui::TreePop();
    }
    void show(const char* name, const RefSlot& r) { ImGui::LabelText(name, "%s", describe(r.handle->raw()).c_str()); }
    void show(const char* name, const RefListSlot& r) {
        const std::size_t n = r.size();
        if (!ImGui::TreeNode(name, "%s [%zu]", name, n)) return;
        for (std::size_t i = 0; i < n; ++i) ImGui::BulletText("%s", describe(r.at(i).raw()).c_str());
        ImGui::TreePop();
    }
    void show(const char* name, const RecordListSlot& r) {
        const std::size_t n = r.size();
        if (!ImGui::TreeNode(name, "%s [%zu]", name, n)) return;
        for (std::size_t i = 0; i < n; ++i) {
            const std::string label = "[" + std::to_string(i) + "]";
            if (!ImGui::TreeNode(label.c_str())) continue;
            // A record's fields get the same widgets through an editor of their own, so its state
            // mark cannot touch the outer one. Inside a greyed list they stay greyed, since
            // BeginDisabled(false) does not lift an enclosing BeginDisabled(true).
            FieldEditor fields;
            r.reflect_at(i, fields);
            ImGui::TreePop();
        }
        ImGui::TreePop();
    }
    void show(const char* name, const AssetSlot& a) {
        auto asset = a.get();
        ImGui::LabelText(name, "%s", asset ? asset->path.c_str() : "(none)");
    }
    // Kinds of field this editor does not know yet are named, not edited.
    template <class Other>
    void show(const char* name, const Other&) {
        // The non-template overloads win for the types they name, so adding one is enough to give
        // a new kind its widget.
        ImGui::LabelText(name, "(not shown)");
    }

    bool state_next_ = false;
};

}  // namespace

// The window's close button clears `open`, and the next call then returns at once. A null scene
// still gets the frame figures.
void Inspector::draw(Scene* scene, const FrameStats& last) {
    if (!open) return;
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({420, io.DisplaySize.y * 0.9f}, ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Inspector (F1)", &open)) {
        // ImGui wants End even when Begin returns false, as for a collapsed window; EndChild below
        // follows the same rule.
        ImGui::End();
        return;
    }
    ImGui::Text("%.1f fps (%.2f ms)   %d draw calls", io.Framerate, io.Framerate > 0 ? 1000.0f / io.Framerate : 0.0f,
                last.draw_calls);
    ImGui::Text("%d objects drawn (%d triangles), %d particles", last.objects, last.triangles, last.particles);
    ImGui::Text("3D at %.0f%% scale (%d x %d)", last.scale * 100, last.scene_width, last.scene_height);
    if (!scene) {
        ImGui::TextUnformatted("no scene");
        ImGui::End();
        return;
    }
    ImGui::Text("scene \"%s\", %zu objects", scene->name().c_str(), scene->object_count());
    ImGui::Separator();
    if (ImGui::BeginChild("tree", {0, ImGui::GetContentRegionAvail().y * 0.45f}, true)) {
        // A copy: switching an object on runs its hooks, and those may create objects.
        const auto roots = scene->roots();
        for (auto* o : roots) tree(*o);
    }
    ImGui::EndChild();
    if (ImGui::BeginChild("details", {0, 0}, true)) {
        // A selection from another scene is not shown, but it is not cleared either.
        if (Object* o = selected_.get(); o && &o->scene() == scene)
            details(*o);
        else
            ImGui::TextUnformatted("select an object");
    }
    ImGui::EndChild();
    ImGui::End();
}

// Draws one node and then its children, depth first. The object's address is the node's ID, so
// siblings of one name stay apart and renaming an object does not fold it.
void Inspector::tree(Object& o) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (o.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
    if (!o.active_in_hierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool expanded = ImGui::TreeNodeEx(static_cast<void*>(&o), flags, "%s", o.name.c_str());
    if (!o.active_in_hierarchy()) ImGui::PopStyleColor();
    // Asks about the last item drawn, so it must come before the children. A click on the arrow
    // only folds or unfolds; one on the label selects.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &o;
    if (!expanded) return;
    // ImGui counts a leaf as open, so it also gets here and needs the TreePop.
    const auto children = o.children();
    for (auto* c : children) tree(*c);
    ImGui::TreePop();
}

// Each value is edited in a local copy and its setter runs only when the widget reports a change,
// so an untouched object is not written to. Name and tag are edited in place.
void Inspector::details(Object& o) {
    ImGui::Text("%s", o.path().c_str());
    ImGui::InputText("name", &o.name);
    ImGui::InputText("tag", &o.tag);
    bool active = o.active_self();
    if (ImGui::Checkbox("active", &active)) o.set_active(active);
    Vec3 p = o.local_position();
    // The last number is the change per pixel dragged: 40 pixels move the object by 2 units here,
    // and turn it by 20 below.
    if (ImGui::DragFloat3("position", &p.x, 0.05f)) o.set_local_position(p);
    Vec3 e = o.local_euler_angles();
    if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) o.set_local_euler_angles(e);
    Vec3 s = o.local_scale();
    if (ImGui::DragFloat3("scale", &s.x, 0.05f)) o.set_local_scale(s);
    // Read after the setters, so it already shows this frame's edit.
    Vec3 w = o.position();
    ImGui::Text("world position %.2f %.2f %.2f", w.x, w.y, w.z);
    FieldEditor editor;
    int index = 0;
    for (const auto& c : o.components()) {
        // Two components of one type would otherwise share the ID of their header and its widgets.
        ImGui::PushID(index++);
        if (ImGui::CollapsingHeader(c->type_name(), ImGuiTreeNodeFlags_DefaultOpen)) {
            bool enabled = c->enabled();
            if (ImGui::Checkbox("enabled", &enabled)) c->set_enabled(enabled);
            c->reflect(editor);
        }
        ImGui::PopID();
    }
}

}  // namespace tamburo
