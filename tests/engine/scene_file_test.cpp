// Scene files and prefabs: what a valid file builds, and that every fault
// names its file, object path and field. Then the scene manager: immediate
// and asynchronous loads and the scene list.
#include "engine/scene/scene_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/binding.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/scene/mesh_renderer.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace tamburo {
namespace {

// Writes small JSON scenes and prefabs into a temporary content folder, loads them through a real
// engine and checks the objects built, the error text or the way the engine switches scenes. The
// probe component has fields of many kinds and operations for bindings to call, and notes in awake
// what the loader had set by then. Tests write their prefabs first, then call load, which returns
// "" on success, and look the result up by path. A table of faulty scenes goes through both the
// immediate and the asynchronous load, which must fail with the same words. The last tests compare
// stepwise builds with builds made at once, and run the sample scenes.
class SfProbe : public Behaviour {
    TAMBURO_COMPONENT(SfProbe)
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    float reach = 0;  // a length: 0 up to the loader's sane bound
    std::string label;
    Vec3 offset;
    Quat turn;
    Color tint;
    std::vector<int> steps;
    Handle<Object> target;
    Handle<SfProbe> partner;
    std::vector<Handle<Object>> list;
    std::vector<Binding> on_hit;
    // Keeps the argument Take received, so that a test can see which object a binding passed.
    Object* taken = nullptr;
    // -1 tells a probe whose awake has not run from one that woke with the default count of 0.
    int count_in_awake = -1;
    Object* target_in_awake = nullptr;

    // Adds instead of assigning, so a binding called twice shows: two calls with 5 would leave 10.
    void Hit(int n) { count += n; }
    void Reset() { count = 0; }
    void Take(Object* o) { taken = o; }

    // These strings are the keys that scene files and overrides use and that error texts repeat as
    // "SfProbe.count". Renaming one breaks the scenes below that spell it; note that on_hit is
    // "onHit" in JSON.
    void reflect(Reflector& r) override {
        r.field("flag", flag);
        r.field("count", count);
        r.field("speed", speed);
        // The range makes the loader refuse a value outside 0 to 10000, which the "reach" rows of
        // the fault table rely on.
        r.field("reach", reach, ranges::length);
        r.field("label", label);
        r.field("offset", offset);
        r.field("turn", turn);
        r.field("tint", tint);
        r.field("steps", steps);
        r.field("target", target);
        r.field("partner", partner);
        r.field("list", list);
        r.field("onHit", on_hit);
        // A binding names an operation as "SfProbe.Hit". The parameter type decides which fixed
        // argument the loader accepts: a whole number for Hit, none for Reset and an object for
        // Take.
        r.op("Hit", &SfProbe::Hit);
        r.op("Reset", &SfProbe::Reset);
        r.op("Take", &SfProbe::Take);
    }

protected:
    void awake() override {
        // Copies the values as they stand now, because later changes to count or target would hide
        // whether the loader set them before or after this hook.
        count_in_awake = count;
        target_in_awake = target.get();
    }
};

// Has no fields. Placed between two probes it shows that an index such as "#1" counts components
// of one type, not all components of the object; it also serves as an extra component on a prefab
// instance.
class SfMarker : public Component {
    TAMBURO_COMPONENT(SfMarker)
};

// A variant of the probe that takes the bindings naming the probe.
class SfProbeVariant : public SfProbe {
    TAMBURO_COMPONENT(SfProbeVariant)
public:
    // Accepts the base class's type name on top of the names the base answers to, so a binding
    // written for SfProbe can settle on this component.
    bool answers_to(const std::string& type) const override {
        return type == SfProbe::kTypeName || SfProbe::answers_to(type);
    }
};

// An engine on a content folder of the test's own.
class SceneFileTest : public ::testing::Test {
protected:
    SceneFileTest() : engine({content.path(), "", 1, true}) {}

    void prefab(const std::string& name, const std::string& json) { content.write("prefabs/" + name + ".json", json); }
    // Loads the text as scenes/<name>.json; the error text, "" on success.
    std::string load(const std::string& json, const std::string& name = "Case") {
        // Scenes share the file name "Case" unless told otherwise, so a second load in one test
        // replaces the file of the first.
        content.write("scenes/" + name + ".json", json);
        if (engine.load_scene_now(name)) return "";
        return engine.last_content_error();
    }
    Object* at(const std::string& path) { return engine.scene()->find_path(path); }
    // The index counts only components of type T on that object. A missing object or an index past
    // the end gives null without failing the test, so callers check the result where it matters.
    template <class T>
    T* comp(const std::string& path, std::size_t index = 0) {
        Object* o = at(path);
        if (!o) return nullptr;
        auto all = o->get_components<T>();
        return index < all.size() ? all[index] : nullptr;
    }

    // Must stay above engine: members are built in declaration order and destroyed in reverse, so
    // the folder exists when its path is handed to the engine and is still there while the engine
    // shuts down.
    test::TempDir content{"tamburo-scenes"};
    test::LogCapture log;
    Engine engine;
};

// --- what valid files build ---------------------------------------------------------

TEST_F(SceneFileTest, ObjectsGetTheirHeaderFieldsAndChildrenInOrder) {
    std::string err = load(R"({"comment": "a tiny stage", "objects": [
        {"name": "Root", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
         "children": [{"name": "First"}, {"name": "Second", "active": false}, {"name": "Third", "scale": [1, 2, 3]}]},
        {"name": "Sky"}]})");
    ASSERT_EQ(err, "");
    Object* root = at("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag, "Player");
    EXPECT_EQ(root->local_position(), (Vec3{1, 2, 3}));
    EXPECT_NEAR(root->local_euler_angles().y, 90, 1e-3);
    // A single number as scale counts for all three axes, so 2 becomes (2, 2, 2); the list given
    // for "Third" is taken axis by axis.
    EXPECT_EQ(root->local_scale(), (Vec3{2, 2, 2}));
    ASSERT_EQ(root->child_count(), 3u);
    EXPECT_EQ(root->child(0)->name, "First");
    EXPECT_EQ(root->child(1)->name, "Second");
    EXPECT_FALSE(root->child(1)->active_self());
    EXPECT_EQ(root->child(2)->local_scale(), (Vec3{1, 2, 3}));
    // Switching off a child does not travel upward: "Second" is inactive, its parent is not.
    EXPECT_TRUE(root->active_in_hierarchy());
    EXPECT_EQ(engine.active_scene_name(), "Case");
    EXPECT_EQ(engine.scene()->roots().size(), 2u);
}

TEST_F(SceneFileTest, FieldsOfEveryKindAndReferencesAreSetBeforeAwake) {
    // Root refers to a child that comes later in the text, so its references cannot be resolved
    // while Root itself is being read. They have to be linked once the objects exist, and still
    // before awake.
    std::string err = load(R"({"objects": [
        {"name": "Root", "components": [
            {"type": "SfProbe", "flag": true, "count": 3, "speed": 1.5, "label": "hi", "offset": [1, 2, 3],
             "turn": [0, 0, 90], "tint": [1, 0, 0], "steps": [1, 2, 3], "target": "Root/Child",
             "partner": "Root/Child#1", "list": ["Root", null, "Root/Child"]}],
         "children": [{"name": "Child", "components": [
            {"type": "SfProbe", "count": 10}, {"type": "SfMarker"}, {"type": "SfProbe", "count": 11, "enabled": false}]}]}]})");
    ASSERT_EQ(err, "");
    auto* p = comp<SfProbe>("Root");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_EQ(p->label, "hi");
    EXPECT_EQ(p->offset, (Vec3{1, 2, 3}));
    // The angles are written in degrees and held as a quaternion, so reading them back involves
    // rounding and needs a tolerance.
    EXPECT_NEAR(p->turn.euler_angles().z, 90, 1e-3);
    // Three numbers are enough for a colour; the alpha left out becomes 1.
    EXPECT_EQ(p->tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(p->steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->target.get(), at("Root/Child"));
    EXPECT_EQ(p->partner.get(), comp<SfProbe>("Root/Child", 1)) << "\"path#1\" is the second component of the type";
    ASSERT_EQ(p->list.size(), 3u);
    EXPECT_EQ(p->list[0].get(), at("Root"));
    // A null in the list keeps its place as an empty handle, so the entries after it do not move
    // up.
    EXPECT_TRUE(p->list[1].empty());
    EXPECT_EQ(p->list[2].get(), at("Root/Child"));
    // 3 and the child, not the defaults 0 and null: the field and the link were both in place when
    // awake ran.
    EXPECT_EQ(p->count_in_awake, 3);
    EXPECT_EQ(p->target_in_awake, at("Root/Child"));
    // "enabled" is not among the fields the probe reflects, so the loader has to handle this key
    // for components itself.
    EXPECT_FALSE(comp<SfProbe>("Root/Child", 1)->enabled());
}

TEST_F(SceneFileTest, BindingsCallTheirOperationWithTheirArgument) {
    std::string err = load(R"({"objects": [
        {"name": "Button", "components": [{"type": "SfProbe", "onHit": [
            {"target": "Counter", "call": "SfProbe.Hit", "arg": 5},
            {"target": "Counter", "call": "SfProbe.Take", "arg": {"object": "Button"}}]}]},
        {"name": "Counter", "components": [{"type": "SfProbe"}]}]})");
    ASSERT_EQ(err, "");
    auto* button = comp<SfProbe>("Button");
    auto* counter = comp<SfProbe>("Counter");
    // Nothing in the probe fires its bindings, so the test calls them by hand, in file order.
    for (auto& b : button->on_hit) call_binding(b);
    EXPECT_EQ(counter->count, 5);
    EXPECT_EQ(counter->taken, at("Button"));
}

TEST_F(SceneFileTest, ABindingNamingAClassReachesASubclassThatAnswersToIt) {
    // Counter holds only the variant, whose own type name differs from the one in "SfProbe.Hit".
    // The load can succeed only if the target is matched through answers_to and not by exact type
    // name.
    std::string err = load(R"({"objects": [
        {"name": "Button", "components": [{"type": "SfProbe", "onHit": [{"target": "Counter", "call": "SfProbe.Hit", "arg": 2}]}]},
        {"name": "Counter", "components": [{"type": "SfProbeVariant"}]}]})");
    ASSERT_EQ(err, "");
    auto* button = comp<SfProbe>("Button");
    for (auto& b : button->on_hit) call_binding(b);
    EXPECT_EQ(comp<SfProbeVariant>("Counter")->count, 2);
}

TEST_F(SceneFileTest, PrefabInstancesTakeOverridesAndKeepTheirOwnInnerReferences) {
    prefab("Lamp", R"({"name": "Lamp", "tag": "light", "components": [
            {"type": "SfProbe", "count": 1, "target": "./Bulb", "partner": "./Bulb#1"}],
        "children": [{"name": "Bulb", "components": [{"type": "SfProbe", "count": 2}, {"type": "SfProbe", "count": 3}]}]})");
    // Override keys are paths from the instance's root, with "." for the root itself, and
    // "SfProbe#1" picks the second probe on that object. What is not named keeps the prefab's
    // value: Bulb's first probe stays at 2 while its second goes from 3 to 30.
    std::string err = load(R"({"objects": [
        {"prefab": "Lamp"},
        {"prefab": "Lamp", "name": "Lamp2", "position": [4, 0, 0], "overrides": {
            ".": {"set": {"SfProbe": {"count": 10}}},
            "Bulb": {"tag": "hot", "active": false, "set": {"SfProbe#1": {"count": 30}}}},
         "components": [{"type": "SfMarker"}]}]})");
    ASSERT_EQ(err, "");
    auto* first = comp<SfProbe>("Lamp");
    auto* second = comp<SfProbe>("Lamp2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(at("Lamp")->tag, "light");
    // The first instance has no overrides and must show the prefab's own values; a change made for
    // Lamp2 may not reach the prefab or its other copies.
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(second->count, 10);
    EXPECT_EQ(second->count_in_awake, 10) << "overrides land before the creation hooks";
    EXPECT_EQ(first->target.get(), at("Lamp/Bulb"));
    EXPECT_EQ(second->target.get(), at("Lamp2/Bulb")) << "\"./\" is relative to each instance's own root";
    EXPECT_EQ(second->partner.get(), comp<SfProbe>("Lamp2/Bulb", 1));
    EXPECT_EQ(at("Lamp2/Bulb")->tag, "hot");
    EXPECT_FALSE(at("Lamp2/Bulb")->active_self());
    EXPECT_EQ(comp<SfProbe>("Lamp2/Bulb", 0)->count, 2);
    EXPECT_EQ(comp<SfProbe>("Lamp2/Bulb", 1)->count, 30);
    EXPECT_EQ(at("Lamp2")->local_position(), (Vec3{4, 0, 0}));
    // Components written on the instance join those of the prefab and do not replace them: Lamp2
    // has its probe as well as the marker.
    EXPECT_NE(at("Lamp2")->get_component<SfMarker>(), nullptr);
}

TEST_F(SceneFileTest, OverrideThatReplacesAPrefabsReferencesLeavesNoTraceOfTheOldOnes) {
    prefab("Panel", R"({"name": "Panel", "children": [{"name": "A"}, {"name": "B"}],
        "components": [{"type": "SfProbe", "list": ["./A"], "target": "./A",
            "onHit": [{"target": ".", "call": "SfProbe.Take", "arg": {"object": "./A"}}]}]})");
    // The override changes the sizes on purpose: one list entry becomes four and one binding
    // becomes two. A link of the prefab still waiting to be made would put A into the new list, or
    // the old object argument into the first new binding, which has none.
    std::string err = load(R"({"objects": [{"prefab": "Panel", "overrides": {".": {"set": {"SfProbe": {
        "list": ["./B", "./B", "./B", "./B"], "target": "./B",
        "onHit": [{"target": ".", "call": "SfProbe.Reset"}, {"target": ".", "call": "SfProbe.Hit", "arg": 2}]}}}}}]})");
    ASSERT_EQ(err, "");
    auto* p = comp<SfProbe>("Panel");
    ASSERT_EQ(p->list.size(), 4u);
    // All four entries have to be B; a leftover link of the prefab would show as A at index 0.
    for (auto& h : p->list) EXPECT_EQ(h.get(), at("Panel/B"));
    EXPECT_EQ(p->target.get(), at("Panel/B"));
    ASSERT_EQ(p->on_hit.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(p->on_hit[0].arg)) << "the prefab's object argument is gone";
    EXPECT_EQ(p->on_hit[0].operation, "Reset");
}

TEST_F(SceneFileTest, PrefabAtRunTimeWakesOnlyOnceItIsComplete) {
    prefab("Lamp", R"({"name": "Lamp", "components": [{"type": "SfProbe", "count": 4, "target": "./Bulb"}],
        "children": [{"name": "Bulb"}]})");
    engine.start_empty_scene("Play");
    Object* holder = engine.scene()->create("Holder");
    Object* lamp = instantiate_prefab(*engine.scene(), "Lamp", holder);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->parent(), holder);
    auto* p = lamp->get_component<SfProbe>();
    // The probe woke with the file's count and with its link to Bulb made, although the scene was
    // already running when the prefab was created.
    EXPECT_EQ(p->count_in_awake, 4);
    EXPECT_EQ(p->target_in_awake, lamp->find("Bulb"));
    engine.tick(1 / 60.f);
    // The three are Holder, Lamp and Bulb. The count is taken after a tick, since the object the
    // loader builds under need not be gone before that.
    EXPECT_EQ(engine.scene()->object_count(), 3u) << "the loading holder is gone";

    // A prefab that cannot be found gives null and one logged error naming its file. The count
    // after the next tick shows that the attempt left no object behind.
    EXPECT_EQ(instantiate_prefab(*engine.scene(), "Nope"), nullptr);
    EXPECT_EQ(log.count("prefabs/Nope.json"), 1) << log.all();
    engine.tick(1 / 60.f);
    EXPECT_EQ(engine.scene()->object_count(), 3u);
}

// --- every fault names its file, object path and field --------------------------------

struct BadCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits or underscores, as GoogleTest requires.
    const char* name;
    // Written to scenes/Case.json; it may use the prefabs Lamp and BrokenLamp, which the test
    // writes beforehand.
    const char* scene;
    // Must be the very start of the error text. For a fault inside a prefab it is the prefab's
    // file, not the scene that uses it.
    const char* file;    // the file the error names
    const char* object;  // the object path it names, "" for none
    const char* field;   // the field it names, "" for none
    const char* what;    // a part of the message
};

// Runs the test once for each row of the table, with a new fixture and so a new folder, log and
// engine, which keeps rows from affecting one another.
class SceneFileErrors : public SceneFileTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SceneFileErrors, NameFileObjectAndField) {
    // Both prefabs are written for every row, also for those that use neither. The misspelt field
    // in BrokenLamp concerns only the row that instantiates it.
    prefab("Lamp", R"({"name": "Lamp", "children": [{"name": "Bulb", "components": [{"type": "SfProbe"}]}]})");
    prefab("BrokenLamp",
           R"({"name": "Lamp", "children": [{"name": "Bulb", "components": [{"type": "SfProbe", "cuont": 1}]}]})");
    const BadCase& c = GetParam();
    std::string err = load(c.scene);
    ASSERT_NE(err, "") << "the file loaded";
    // rfind with position 0 is a prefix test: it returns 0 only if the text begins with the file
    // name.
    EXPECT_EQ(err.rfind(c.file, 0), 0u) << err;
    // An empty entry is a claim as well: the text must then name no object at all. The field below
    // is treated in the same way.
    if (*c.object)
        EXPECT_NE(err.find(std::string("object \"") + c.object + "\""), std::string::npos) << err;
    else
        EXPECT_EQ(err.find("object \""), std::string::npos) << err;
    if (*c.field)
        EXPECT_NE(err.find(std::string("field \"") + c.field + "\""), std::string::npos) << err;
    else
        EXPECT_EQ(err.find("field \""), std::string::npos) << err;
    EXPECT_NE(err.find(c.what), std::string::npos) << err;
    EXPECT_EQ(log.count(err), 1) << "the error is logged";
    EXPECT_EQ(engine.scene(), nullptr) << "nothing of a broken file becomes the scene";

    // An asynchronous load (the files read on a worker thread, the objects built
    // a few a frame) stops at the same fault with the same words.
    auto op = engine.load_scene_async("Case");
    // The limit of 200 ticks keeps a load that never ends from hanging the test; the check of
    // failed then reports it.
    for (int i = 0; i < 200 && !op->done; ++i) engine.tick(1 / 60.f);
    EXPECT_TRUE(op->failed);
    EXPECT_EQ(engine.last_content_error(), err);
    EXPECT_EQ(log.count("cannot load scene \"Case\": " + err), 1) << log.all();
    EXPECT_EQ(engine.scene(), nullptr);
}

// A row holds a scene and the parts its error must show. "Root/?" is the path of a child without a
// usable name. Component fields read "Type.key", and list entries count from 0, so in ["Root",
// "Nope"] the bad one is "SfProbe.list[1]"; faults in bindings are reported at "SfProbe.onHit"
// without an index. A bad override is blamed on the scene file that wrote it, with the child's
// path "Lamp/Bulb", while a fault in the prefab's own text names the prefab file.
const BadCase kBadCases[] = {
    {"BadJson", R"({"objects": [{"name": "A",, }]})", "scenes/Case.json", "", "", "not valid JSON"},
    {"NotAnObject", R"([1, 2])", "scenes/Case.json", "", "", "one JSON object"},
    {"UnknownTopKey", R"({"objects": [], "object": []})", "scenes/Case.json", "", "", "unknown key \"object\""},
    {"UnknownType",
     R"({"objects": [{"name": "Root", "children": [{"name": "Child", "components": [{"type": "NoSuchThing"}]}]}]})",
     "scenes/Case.json", "Root/Child", "type", "unknown component type \"NoSuchThing\""},
    {"ComponentWithoutType", R"({"objects": [{"name": "Root", "components": [{"count": 1}]}]})", "scenes/Case.json",
     "Root", "type", "needs a \"type\""},
    {"UnknownField", R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "speeed": 1}]}]})",
     "scenes/Case.json", "Root", "SfProbe.speeed", "no such field"},
    {"UnknownObjectKey", R"({"objects": [{"name": "Root", "positon": [0, 0, 0]}]})", "scenes/Case.json", "Root",
     "positon", "unknown object key"},
    {"NameNotAString", R"({"objects": [{"name": "Root", "children": [{"name": 7}]}]})", "scenes/Case.json", "Root/?",
     "name", "must be a string"},
    {"IntGivenText", R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "count": "three"}]}]})",
     "scenes/Case.json", "Root", "SfProbe.count", "whole number"},
    {"IntGivenFraction", R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "count": 1.5}]}]})",
     "scenes/Case.json", "Root", "SfProbe.count", "whole number"},
    {"BoolGivenNumber", R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "flag": 1}]}]})",
     "scenes/Case.json", "Root", "SfProbe.flag", "true or false"},
    {"VectorTooShort", R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "offset": [1, 2]}]}]})",
     "scenes/Case.json", "Root", "SfProbe.offset", "[x, y, z]"},
    {"PositionNotAVector", R"({"objects": [{"name": "Root", "position": "here"}]})", "scenes/Case.json", "Root",
     "position", "[x, y, z]"},
    {"ListGivenOne", R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "steps": 1}]}]})",
     "scenes/Case.json", "Root", "SfProbe.steps", "list"},
    {"ReferenceNotAPath", R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "target": 3}]}]})",
     "scenes/Case.json", "Root", "SfProbe.target", "object path"},
    {"MissingReferencePath",
     R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "target": "Root/Nope"}]}]})",
     "scenes/Case.json", "Root", "SfProbe.target", "no object at \"Root/Nope\""},
    {"MissingListReference",
     R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "list": ["Root", "Nope"]}]}]})",
     "scenes/Case.json", "Root", "SfProbe.list[1]", "no object at \"Nope\""},
    {"ComponentReferenceToAnObjectWithoutIt",
     R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "partner": "Other"}]}, {"name": "Other"}]})",
     "scenes/Case.json", "Root", "SfProbe.partner", "no component of the field's type"},
    {"ComponentIndexPastTheEnd",
     R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "partner": "Root#1"}]}]})", "scenes/Case.json",
     "Root", "SfProbe.partner", "at index 1"},
    {"ComponentIndexNotANumber",
     R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "partner": "Root#first"}]}]})",
     "scenes/Case.json", "Root", "SfProbe.partner", "#first"},
    {"BadPrefabName", R"({"objects": [{"name": "Root", "children": [{"prefab": "../secrets"}]}]})", "scenes/Case.json",
     "Root/?", "prefab", "bad prefab name \"../secrets\""},
    {"NoSuchPrefab", R"({"objects": [{"prefab": "Chair", "name": "MyChair"}]})", "scenes/Case.json", "MyChair",
     "prefab", "no prefab \"Chair\""},
    {"FaultInsideAPrefab", R"({"objects": [{"prefab": "BrokenLamp"}]})", "prefabs/BrokenLamp.json", "Lamp/Bulb",
     "SfProbe.cuont", "no such field"},
    {"OverrideOfAMissingChild", R"({"objects": [{"prefab": "Lamp", "overrides": {"Switch": {"active": false}}}]})",
     "scenes/Case.json", "Lamp", "overrides", "no child \"Switch\""},
    {"OverrideOfAMissingComponent",
     R"({"objects": [{"prefab": "Lamp", "overrides": {"Bulb": {"set": {"SfProbe#1": {"count": 1}}}}}]})",
     "scenes/Case.json", "Lamp/Bulb", "SfProbe#1", "no such component"},
    {"OverrideOfAnUnknownField",
     R"({"objects": [{"prefab": "Lamp", "overrides": {"Bulb": {"set": {"SfProbe": {"cuont": 1}}}}}]})",
     "scenes/Case.json", "Lamp/Bulb", "SfProbe.cuont", "no such field"},
    {"OverrideWithChildren", R"({"objects": [{"prefab": "Lamp", "overrides": {"Bulb": {"children": []}}}]})",
     "scenes/Case.json", "Lamp/Bulb", "children", "unknown override key"},
    {"BindingWithBadOperation",
     R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "onHit": [{"target": "Root", "call": "SfProbe.Explode"}]}]}]})",
     "scenes/Case.json", "Root", "SfProbe.onHit", "SfProbe has no operation \"Explode\""},
    {"BindingToAnObjectWithoutTheComponent",
     R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "onHit": [{"target": "Other", "call": "SfProbe.Hit"}]}]}, {"name": "Other"}]})",
     "scenes/Case.json", "Root", "SfProbe.onHit", "has no SfProbe"},
    {"BindingCallWithoutAType",
     R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "onHit": [{"target": "Root", "call": "Hit"}]}]}]})",
     "scenes/Case.json", "Root", "SfProbe.onHit", "\"Type.Operation\""},
    {"BindingToAMissingTarget",
     R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "onHit": [{"target": "Gone", "call": "SfProbe.Hit"}]}]}]})",
     "scenes/Case.json", "Root", "SfProbe.onHit", "no object at \"Gone\""},
    {"BindingWithAnUnknownKey",
     R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "onHit": [{"target": "Root", "call": "SfProbe.Hit", "args": 1}]}]}]})",
     "scenes/Case.json", "Root", "SfProbe.onHit", "\"args\""},
    // A value outside its field's range: an explosion force of 3e38 throws everything
    // out of the world, a negative radius kills the hero at once.
    {"LengthBelowZero", R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "reach": -1}]}]})",
     "scenes/Case.json", "Root", "SfProbe.reach", "must be between 0 and 10000 (it is -1)"},
    {"LengthPastItsBound", R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "reach": 3e38}]}]})",
     "scenes/Case.json", "Root", "SfProbe.reach", "(it is 3e+38)"},
    {"NegativeColliderRadius",
     R"({"objects": [{"name": "Hero", "components": [{"type": "SphereCollider", "radius": -0.5}]}]})",
     "scenes/Case.json", "Hero", "SphereCollider.radius", "must be between 0 and"},
    {"BoxSizeWithANegativePart",
     R"({"objects": [{"name": "Floor", "components": [{"type": "BoxCollider", "size": [10, -1, 10]}]}]})",
     "scenes/Case.json", "Floor", "BoxCollider.size", "(it is -1)"},
    {"HugeExplosionForce",
     R"({"objects": [{"name": "Breaker", "components": [{"type": "BarrelExplosion", "explosionForce": 3e38}]}]})",
     "scenes/Case.json", "Breaker", "BarrelExplosion.explosionForce", "must be between 0 and 1e+06"},
    {"NegativeMass", R"({"objects": [{"name": "Box", "components": [{"type": "Rigidbody", "mass": -2}]}]})",
     "scenes/Case.json", "Box", "Rigidbody.mass", "(it is -2)"},
    {"RangeInAPrefabOverride",
     R"({"objects": [{"prefab": "Lamp", "overrides": {"Bulb": {"set": {"SfProbe": {"reach": -3}}}}}]})",
     "scenes/Case.json", "Lamp/Bulb", "SfProbe.reach", "(it is -3)"},
    // A fixed argument of the wrong kind would reach the operation as 0.
    {"BindingTextToAWholeNumber",
     R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "onHit": [{"target": "Root", "call": "SfProbe.Hit", "arg": "abc"}]}]}]})",
     "scenes/Case.json", "Root", "SfProbe.onHit", "SfProbe.Hit takes a whole number, not the text \"abc\""},
    {"BindingFractionToAWholeNumber",
     R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "onHit": [{"target": "Root", "call": "SfProbe.Hit", "arg": 1.5}]}]}]})",
     "scenes/Case.json", "Root", "SfProbe.onHit", "takes a whole number, not the number 1.5"},
    {"BindingArgumentToAnOperationWithout",
     R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "onHit": [{"target": "Root", "call": "SfProbe.Reset", "arg": 5}]}]}]})",
     "scenes/Case.json", "Root", "SfProbe.onHit", "SfProbe.Reset takes no argument"},
    {"BindingNumberToAnObject",
     R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "onHit": [{"target": "Root", "call": "SfProbe.Take", "arg": 3}]}]}]})",
     "scenes/Case.json", "Root", "SfProbe.onHit", "SfProbe.Take takes {\"object\": path}"},
    {"BindingObjectToAWholeNumber",
     R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "onHit": [{"target": "Root", "call": "SfProbe.Hit", "arg": {"object": "Root"}}]}]}]})",
     "scenes/Case.json", "Root", "SfProbe.onHit", "not an object"},
    {"BindingWithABadArgument",
     R"({"objects": [{"name": "Root", "components": [{"type": "SfProbe", "onHit": [{"target": "Root", "call": "SfProbe.Hit", "arg": [1]}]}]}]})",
     "scenes/Case.json", "Root", "SfProbe.onHit", "an argument must be"},
};

// Names each test after its row; without this function GoogleTest would only number them, and a
// failure would not say which fault it was about.
INSTANTIATE_TEST_SUITE_P(Cases, SceneFileErrors, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFileTest, DeepHierarchiesLoadButAPrefabInsideItselfIsAnError) {
    std::string nested = R"({"name": "Bone"})";
    // Wraps the innermost Bone 60 times, which makes 61 levels; the path built below has 61 names
    // to match.
    for (int i = 0; i < 60; ++i) nested = R"({"name": "Bone", "children": [)" + nested + "]}";
    ASSERT_EQ(load(R"({"objects": [)" + nested + "]}"), "");
    std::string path = "Bone";
    for (int i = 0; i < 60; ++i) path += "/Bone";
    EXPECT_NE(at(path), nullptr);

    prefab("Mirror", R"({"name": "Mirror", "children": [{"prefab": "Mirror"}]})");
    std::string err = load(R"({"objects": [{"prefab": "Mirror"}]})");
    // The fault lies in the prefab's own text, so the error names that file and not the scene. The
    // brackets show the chain of inclusions, from the prefab opened first to the one that repeats.
    EXPECT_EQ(err, "prefabs/Mirror.json: field \"prefab\": prefab \"Mirror\" includes itself (Mirror > Mirror)");
}

// A prefab that reaches itself, directly or through others, is refused at
// once, however much its copies would multiply; at run time as well.
TEST_F(SceneFileTest, APrefabThatReachesItselfIsRefusedAtOnce) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> prefabs;
        const char* error;
    } cases[] = {
        {"two copies of itself",
         {{"loop", R"({"children": [{"prefab": "loop"}, {"prefab": "loop"}]})"}},
         "prefabs/loop.json: field \"prefab\": prefab \"loop\" includes itself (loop > loop)"},
        {"through another, deep in its children",
         {{"a", R"({"name": "A", "children": [{"name": "Arm", "children": [{"prefab": "b"}, {"prefab": "b"}]}]})"},
          {"b", R"({"name": "B", "children": [{"prefab": "a"}, {"prefab": "a"}, {"prefab": "a"}]})"}},
         "prefabs/a.json: field \"prefab\": prefab \"a\" includes itself (a > b > a)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, json] : c.prefabs) prefab(name, json);
        // A map keeps its keys sorted, so this is "a" in the second case, the prefab with which
        // the expected chain "a > b > a" begins.
        const std::string first = c.prefabs.begin()->first;
        // The time covers both the scene load and the run-time call. In the second case each "a"
        // holds two of "b" and each "b" three of "a", so every round multiplies the copies by 6,
        // and ten rounds would make over 60 million. The loop has to be found before copies are
        // expanded.
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(load(R"({"objects": [{"name": "Holder"}, {"prefab": ")" + first + R"("}]})"), c.error);
        // The run-time call needs a live scene and the object "Holder", which the refused load did
        // not provide. ASSERT stops the test if this load fails, because the next line
        // dereferences the scene.
        ASSERT_EQ(load(R"({"objects": [{"name": "Holder"}]})"), "");
        EXPECT_EQ(instantiate_prefab(*engine.scene(), first, at("Holder")), nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "not refused at once";
    }
    // Many copies of a prefab that does not reach itself are no loop.
    prefab("leaf", R"({"name": "Leaf"})");
    // The leaf comes up four times in the scene but never inside itself. The check therefore has
    // to look at the chain of prefabs being opened, not at the prefabs met so far.
    prefab("pair", R"({"name": "Pair", "children": [{"prefab": "leaf"}, {"prefab": "leaf"}]})");
    EXPECT_EQ(load(R"({"objects": [{"prefab": "pair"}, {"prefab": "pair"}]})"), "");
    // Both pairs and their leaves share names, so several objects fit this path; finding one is
    // enough.
    EXPECT_NE(at("Pair/Leaf"), nullptr);
}

TEST_F(SceneFileTest, SceneNamesThatLeaveTheFolderAreRefused) {
    for (const char* name : {"../scenes/Case", "", "a/b"}) {
        EXPECT_FALSE(engine.load_scene_now(name)) << name;
        EXPECT_NE(engine.last_content_error().find("bad scene name"), std::string::npos) << name;
    }
    // A well-formed name without a file is a different fault from a badly formed one and has a
    // text of its own.
    EXPECT_FALSE(engine.load_scene_now("Absent"));
    EXPECT_EQ(engine.last_content_error(), "scenes/Absent.json: no such scene file");
}

// --- the scene manager -----------------------------------------------------------------

class SceneManagerTest : public SceneFileTest {
protected:
    // The base class has already built the engine when these files are written, so the scene list
    // cannot be fixed at the engine's construction. "Broken" is valid JSON with an unknown
    // component type, and the text file must not count as a scene.
    SceneManagerTest() {
        content.write("scenes/MainMenu.json", R"({"objects": [{"name": "Menu"}]})");
        content.write("scenes/Game_1.json", R"({"objects": [{"name": "Stage"}]})");
        content.write("scenes/Broken.json", R"({"objects": [{"name": "Stage", "components": [{"type": "Nope"}]}]})");
        content.write("scenes/notes.txt", "not a scene");
        // Leaves the menu active for every test of this fixture; it is the scene that must remain
        // when a load fails or waits.
        EXPECT_TRUE(engine.load_scene_now("MainMenu"));
    }
};

TEST_F(SceneManagerTest, SceneListHoldsEverySceneFileByName) {
    // Names come without extension and in sorted order. "Broken" is listed although it cannot be
    // loaded, since the list goes by files and not by their contents.
    EXPECT_EQ(engine.scene_names(), (std::vector<std::string>{"Broken", "Game_1", "MainMenu"}));
    EXPECT_TRUE(engine.has_scene("Game_1"));
    EXPECT_FALSE(engine.has_scene("notes"));
}

TEST_F(SceneManagerTest, ImmediateLoadSwitchesAtTheEndOfTheFrame) {
    std::vector<std::string> seen_in_late;
    struct Loader : Behaviour {
        // Points to a vector owned by the test, because the component goes away with the menu at
        // the switch and could not be asked afterwards.
        std::vector<std::string>* seen = nullptr;
        const char* type_name() const override { return "SmLoader"; }
        // Requests the switch in the middle of a frame. late_update of the same frame must still
        // see the old scene, which shows that the load is put off and does not pull the scene from
        // under a running component.
        void update() override { engine().load_scene("Game_1"); }
        void late_update() override { seen->push_back(engine().active_scene_name()); }
    };
    engine.scene()->find("Menu")->add_component<Loader>()->seen = &seen_in_late;
    engine.tick(1 / 60.f);
    // Exactly one entry, as the single tick ran late_update once before the switch.
    EXPECT_EQ(seen_in_late, (std::vector<std::string>{"MainMenu"}));
    EXPECT_EQ(engine.active_scene_name(), "Game_1");
    EXPECT_NE(engine.scene()->find("Stage"), nullptr);
    EXPECT_EQ(engine.scene()->find("Menu"), nullptr);
}

TEST_F(SceneManagerTest, AsyncLoadReportsProgressOverSeveralFramesThenSwitches) {
    auto op = engine.load_scene_async("Game_1");
    std::vector<float> progress;
    int frames = 0;
    while (!op->done && frames < 200) {
        // Checked before each tick, so the menu has to stay active right up to the tick that sets
        // done.
        EXPECT_EQ(engine.active_scene_name(), "MainMenu");
        engine.tick(1 / 60.f);
        ++frames;
        progress.push_back(op->progress);
    }
    ASSERT_TRUE(op->done);
    EXPECT_FALSE(op->failed);
    EXPECT_GE(frames, 3) << "spread over several frames";
    // Leaves out the last entry, which belongs to the finished load. The earlier ones must stay at
    // or below 0.9, and each must be less than the next, so a frame without progress fails too.
    // Writing i + 1 < size also keeps an empty vector from wrapping round in size() - 1.
    for (std::size_t i = 0; i + 1 < progress.size(); ++i) {
        EXPECT_LE(progress[i], 0.9f);
        EXPECT_LT(progress[i], progress[i + 1]);
    }
    // 0.9 is where progress stands just before the takeover; the step to 1 comes with the switch
    // itself.
    EXPECT_FLOAT_EQ(progress[progress.size() - 2], 0.9f);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(engine.active_scene_name(), "Game_1");
}

TEST_F(SceneManagerTest, ASwitchToASceneNotReadyIsHeldWhileTheSceneGoesOnThenMade) {
    // A platform that brings the stages' files later: "Game_1" is not ready until it says so.
    bool stages_there = false;
    std::vector<std::string> asked;
    // The engine asks this hook before it makes a switch, and false holds the switch back. It
    // captures locals by reference, so it may be called only while this test body runs.
    engine.scene_ready = [&](const std::string& scene) {
        asked.push_back(scene);
        return scene != "Game_1" || stages_there;
    };
    int menu_frames = 0;
    struct Counter : Behaviour {
        // The count lives in the test, since the counter is destroyed together with the menu.
        int* frames = nullptr;
        const char* type_name() const override { return "SmCounter"; }
        void update() override { ++*frames; }
    };
    engine.scene()->find("Menu")->add_component<Counter>()->frames = &menu_frames;
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "asynchronous" : "immediate");
        stages_there = false;
        menu_frames = 0;
        // Only the asynchronous kind hands back an object to watch; the immediate kind is followed
        // through pending_scene.
        auto op = async ? engine.load_scene_async("Game_1") : nullptr;
        if (!async) engine.load_scene("Game_1");
        for (int i = 0; i < 5; ++i) engine.tick(1 / 60.f);
        EXPECT_EQ(engine.active_scene_name(), "MainMenu");
        // Five ticks must give exactly five updates; menu_frames was set to 0 above so that the
        // earlier pass does not count.
        EXPECT_EQ(menu_frames, 5) << "the menu plays on while the switch waits";
        if (async) {
            // Progress stays at 0 while the scene is not ready: the wait is not reported as
            // loading.
            EXPECT_FLOAT_EQ(op->progress, 0.0f);
        } else {
            EXPECT_EQ(engine.pending_scene(), "Game_1");
        }
        stages_there = true;
        // One loop serves both kinds, however many frames each needs; the limit of 200 stops a
        // switch that never comes.
        for (int i = 0; i < 200 && engine.active_scene_name() != "Game_1"; ++i) engine.tick(1 / 60.f);
        EXPECT_EQ(engine.active_scene_name(), "Game_1");
        if (async) {
            EXPECT_TRUE(op->done && !op->failed);
        }
        EXPECT_TRUE(engine.load_scene_now("MainMenu"));
        // Loading the menu again makes a new Menu object without the counter, so the next pass
        // needs one added afresh.
        engine.scene()->find("Menu")->add_component<Counter>()->frames = &menu_frames;
    }
    EXPECT_EQ(asked.front(), "Game_1");
    // A scene that is ready switches in its frame as ever.
    engine.load_scene("Broken");
    // "Broken" counts as ready but fails to load. The request is used up all the same: after one
    // tick nothing is pending, so the engine does not try again each frame.
    engine.tick(1 / 60.f);
    EXPECT_EQ(engine.pending_scene(), "");
}

TEST_F(SceneManagerTest, AsyncLoadThatGivesWayToAnotherEndsAsFailed) {
    auto first = engine.load_scene_async("Game_1");
    engine.tick(1 / 60.f);
    auto second = engine.load_scene_async("MainMenu");
    // Checked with no tick between: starting the second load ends the first at once. It is marked
    // done as well as failed, so code that polls done does not wait for ever.
    EXPECT_TRUE(first->done);
    EXPECT_TRUE(first->failed);
    for (int i = 0; i < 10 && !second->done; ++i) engine.tick(1 / 60.f);
    EXPECT_TRUE(second->done);
    EXPECT_FALSE(second->failed);
    EXPECT_NE(engine.scene()->find("Menu"), nullptr);
}

TEST_F(SceneManagerTest, FailedLoadsKeepTheCurrentScene) {
    engine.load_scene("Broken");
    engine.tick(1 / 60.f);
    EXPECT_EQ(engine.active_scene_name(), "MainMenu");
    // The error of the deferred load names the file and the object, just as load_scene_now reports
    // it.
    EXPECT_NE(engine.last_content_error().find("scenes/Broken.json: object \"Stage\""), std::string::npos);

    // The two fail at different stages: "Nowhere" has no file to read, while "Broken" reads well
    // and fails on its component type. Both must finish with done and failed set and the menu
    // still active.
    for (const char* name : {"Broken", "Nowhere"}) {
        auto op = engine.load_scene_async(name);
        for (int i = 0; i < 10 && !op->done; ++i) engine.tick(1 / 60.f);
        EXPECT_TRUE(op->done) << name;
        EXPECT_TRUE(op->failed) << name;
        EXPECT_EQ(engine.active_scene_name(), "MainMenu") << name;
    }
    // Three loads have failed by now, yet this line may appear only once.
    EXPECT_EQ(log.count("staying in scene \"MainMenu\""), 1) << log.all();
    // The worker's finding comes out as the error line an immediate load gives.
    EXPECT_EQ(log.count("cannot load scene \"Nowhere\": scenes/Nowhere.json: no such scene file"), 1) << log.all();
}

// Frames until an asynchronous load of `name` takes over; `pause` is slept
// after each of the first frames, for a worker that finishes long before it is asked.
int frames_to_load(Engine& engine, const std::string& name, std::chrono::milliseconds pause) {
    auto op = engine.load_scene_async(name);
    int frames = 0;
    while (!op->done && frames < 1000) {
        engine.tick(1 / 60.f);
        // Sleeps after the first four frames only. A pause of 30 ms adds 120 ms of real time and
        // leaves the simulated ticks unchanged.
        if (frames++ < 4) std::this_thread::sleep_for(pause);
    }
    EXPECT_FALSE(op->failed) << name;
    EXPECT_EQ(engine.active_scene_name(), name);
    return frames;
}

TEST_F(SceneManagerTest, AnAsynchronousLoadTakesOverOnAFrameSetByItsWorkNotByTheWorkersSpeed) {
    // 60 objects, each referring to the one before: 60 references to link.
    std::string objects = R"({"name": "O0"})";
    // Makes a chain: O1 refers to O0, O2 to O1, and so on up to O59, which refers to O58.
    for (int i = 1; i < 60; ++i)
        objects += R"(, {"name": "O)" + std::to_string(i) + R"(", "components": [{"type": "SfProbe", "target": "O)" +
                   std::to_string(i - 1) + R"("}]})";
    content.write("scenes/Big.json", R"({"objects": [)" + objects + "]}");
    const int eager = frames_to_load(engine, "Big", std::chrono::milliseconds(0));
    // The pauses give the worker time to finish reading early, whereas in the run before it may
    // still be busy while frames pass. Both runs must take the same number of frames.
    const int patient = frames_to_load(engine, "Big", std::chrono::milliseconds(30));
    EXPECT_EQ(eager, patient) << "the frame the scene takes over on does not wait for the clock";
    EXPECT_GT(eager, 6) << "the objects are built over several frames";
    // The first load replaced the menu and the later ones replace "Big" with itself, so the count
    // may not depend on the scene being left either.
    EXPECT_EQ(frames_to_load(engine, "Big", std::chrono::milliseconds(0)), eager);
    EXPECT_EQ(engine.scene()->find_path("O59")->get_component<SfProbe>()->target.get(),
              engine.scene()->find_path("O58"));
}

TEST_F(SceneManagerTest, AnEngineClosedDuringALoadWaitsForItsWorker) {
    // Declared outside the block so that the load's state can still be read after the engine is
    // gone; the shared pointer keeps it alive.
    std::shared_ptr<AsyncLoad> op;
    {
        // An engine of its own on the same folder, because the fixture's engine lives until the
        // test is over and this one has to be destroyed inside it.
        Engine other({content.path(), "", 1, true});
        ASSERT_TRUE(other.load_scene_now("MainMenu"));
        op = other.load_scene_async("Game_1");
        // One tick is too few to finish, so the closing brace destroys the engine in mid-load. The
        // destructor has to wait for the worker, which would otherwise go on running beside an
        // engine that no longer exists.
        other.tick(1 / 60.f);  // the worker is reading
    }
    EXPECT_FALSE(op->done) << "the load just ends with its engine";
}

// A build spread over frames makes the very scene that a build at once makes:
// every object in the same order, with the same state and components.
TEST(SceneBuildInSteps, EveryBundledSceneComesOutAsABuildAtOnceMakesIt) {
    test::LogCapture log;
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    // Gives one line per object, in walking order: its path, on or off, its tag and its component
    // types. Comparing two such lists shows a difference in order, parent, active state, tag or
    // components; field values are not compared.
    auto describe = [](Scene& scene) {
        std::vector<std::string> out;
        for (Object* o : scene.walk_all()) {
            std::string line = o->path() + (o->active_self() ? " on" : " off") + " " + o->tag;
            for (auto& c : o->components()) line += std::string(" ") + c->type_name();
            out.push_back(line);
        }
        return out;
    };
    // Takes the names from the content folder, so a scene added there is covered without a change
    // here.
    for (const std::string& name : engine.scene_names()) {
        SCOPED_TRACE(name);
        ContentError error;
        auto whole = load_scene_file(engine, name, error);
        ASSERT_NE(whole, nullptr) << error.text();
        // Neither scene is made the engine's active one or ticked, so the two are compared just as
        // they were built.
        Scene stepped(engine, name);
        // Reading and building are separate: the source is read in full first, and the build then
        // fills the scene it is given, step by step.
        SceneBuild build(engine, stepped, read_scene_source(engine.content_dir(), name));
        SceneBuild::Step step = SceneBuild::Step::more;
        int steps = 0;
        float fraction = 0;
        // The limit ends a build that never finishes; the ASSERT below then finds the step still
        // at "more" and fails.
        while (step == SceneBuild::Step::more && steps < 100000) {
            const std::size_t before = stepped.object_count();
            step = build.step(1, error);
            // A step with a budget of 1 may add one object or none, but never two.
            EXPECT_LE(stepped.object_count(), before + 1) << "one object a step";
            // The fraction may stand still between steps but must not fall, a weaker rule than the
            // one for the progress of an asynchronous load, which has to grow every frame.
            EXPECT_GE(build.fraction(), fraction);
            fraction = build.fraction();
            ++steps;
        }
        // Stops here on a failed build and prints its error, instead of comparing a half-built
        // scene with a whole one.
        ASSERT_EQ(step, SceneBuild::Step::done) << error.text();
        EXPECT_FLOAT_EQ(build.fraction(), 1.0f);
        EXPECT_EQ(describe(stepped), describe(*whole));
    }
    EXPECT_EQ(log.errors(), 0) << log.all();
}

// --- the samples -------------------------------------------------------------------------

TEST(Samples, PrefabSampleBuildsWhatItsCommentsSay) {
    test::LogCapture log;
    Engine engine({std::filesystem::path(TAMBURO_CONTENT_DIR) / "samples", "", 1, true});
    ASSERT_TRUE(engine.load_scene_now("Prefabs")) << engine.last_content_error();
    Scene& s = *engine.scene();
    ASSERT_NE(s.find_path("Lamp"), nullptr);
    ASSERT_NE(s.find_path("Red Lamp/Bulb"), nullptr);
    EXPECT_EQ(s.find_path("Red Lamp")->tag, "light");
    // The red lamp's switch is off while the plain lamp's stays on, and the bulb colours below
    // differ as well: each instance keeps its own changes.
    EXPECT_FALSE(s.find_path("Red Lamp/Switch")->active_self());
    EXPECT_TRUE(s.find_path("Lamp/Switch")->active_self());
    EXPECT_EQ(s.find_path("Red Lamp/Bulb")->get_component<MeshRenderer>()->color, (Color{1, 0.2f, 0.2f, 1}));
    EXPECT_EQ(s.find_path("Lamp/Bulb")->get_component<MeshRenderer>()->color, (Color{1, 0.9f, 0.4f, 1}));
    EXPECT_EQ(s.find_all_with_tag("light").size(), 2u);

    // This load replaces the scene that s refers to, so s must not be used from here on; the lines
    // below ask the engine for the scene again.
    ASSERT_TRUE(engine.load_scene_now("Objects")) << engine.last_content_error();
    EXPECT_EQ(engine.scene()->find_all_with_tag("barrel").size(), 2u)
        << "the inactive crate and the hidden one are not seen";
    EXPECT_EQ(engine.scene()->find_path("Row")->child_count(), 3u);
}

TEST(Samples, EverySampleSceneLoadsAndRuns) {
    test::LogCapture log;
    Engine engine({std::filesystem::path(TAMBURO_CONTENT_DIR) / "samples", "", 1, true});
    auto names = engine.scene_names();
    // With an empty list the loop would run no check and the test would pass without having loaded
    // anything.
    EXPECT_FALSE(names.empty());
    for (auto& name : names) {
        EXPECT_TRUE(engine.load_scene_now(name)) << engine.last_content_error();
        // Ten frames let errors that arise only once the scene runs reach the log, which is
        // checked after the last scene.
        for (int i = 0; i < 10; ++i) engine.tick(1 / 60.f);
    }
    EXPECT_EQ(log.errors(), 0) << log.all();
}

}  // namespace
}  // namespace tamburo
