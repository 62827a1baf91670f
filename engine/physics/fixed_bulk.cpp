// Many fixed colliders at once (a course built by code) go into Bullet's
// broadphase as one ready-made tree among its fixed entries.
//
// Bullet's own way costs each new entry a walk down its tree of moving entries,
// a search of both trees for pairs (nearly all of them other fixed colliders,
// which the filter then refuses), and two steps later a second walk that moves
// it to the tree of fixed entries: that grows as N log N and lands in the frames
// right after the course appears. Here the entries are made where Bullet would
// have moved them, under one balanced tree built top-down in a single pass, and
// only the bodies that can move look for pairs among them.
//
// The broadphase keeps the entries as if it had made them itself: each one is
// allocated as Bullet allocates proxies and tree nodes, and is listed among its
// fixed entries, so that moving, removing or destroying one later is Bullet's
// ordinary work.
#include <algorithm>

#include "engine/physics/physics_internal.h"

namespace tamburo {

namespace {

btDbvtNode* new_node(btDbvtNode* parent) {
    // As Bullet makes its tree nodes: it frees them with btAlignedFree.
    auto* node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    node->parent = parent;
    node->childs[0] = node->childs[1] = nullptr;
    return node;
}

float centre_on(const btDbvtNode* leaf, int axis) { return leaf->volume.Mins()[axis] + leaf->volume.Maxs()[axis]; }

// A balanced tree over leaves [first, last): each node splits its leaves in half
// along the axis on which their centres lie furthest apart.
btDbvtNode* build(btDbvtNode** first, btDbvtNode** last, btDbvtNode* parent) {
    const std::ptrdiff_t count = last - first;
    if (count == 1) {
        (*first)->parent = parent;
        return *first;
    }
    btVector3 lo = (*first)->volume.Mins() + (*first)->volume.Maxs(), hi = lo;
    for (btDbvtNode** l = first + 1; l != last; ++l) {
        const btVector3 c = (*l)->volume.Mins() + (*l)->volume.Maxs();
        lo.setMin(c);
        hi.setMax(c);
    }
    const int axis = (hi - lo).maxAxis();
    btDbvtNode** middle = first + count / 2;
    std::nth_element(first, middle, last, [axis](const btDbvtNode* a, const btDbvtNode* b) {
        return centre_on(a, axis) < centre_on(b, axis);
    });
    btDbvtNode* node = new_node(parent);
    node->childs[0] = build(first, middle, node);
    node->childs[1] = build(middle, last, node);
    Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
    return node;
}

// Offers the pair of a moving entry with each new entry it overlaps to the pair
// cache, which asks the filter as it does for the pairs Bullet finds itself.
struct PairFinder : btDbvt::ICollide {
    btDbvtBroadphase* broadphase = nullptr;
    btDbvtProxy* moving = nullptr;
    void Process(const btDbvtNode* leaf) override {
        auto* fixed = static_cast<btDbvtProxy*>(leaf->data);
        btDbvtProxy* a = moving;
        btDbvtProxy* b = fixed;
        if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
        broadphase->m_paircache->addOverlappingPair(a, b);
        ++broadphase->m_newpairs;
    }
};

}  // namespace

void add_fixed_entries(btDbvtBroadphase& broadphase, const std::vector<FixedEntry>& entries,
                       const std::vector<btBroadphaseProxy*>& moving) {
    if (entries.empty()) return;
    std::vector<btDbvtNode*> leaves;
    leaves.reserve(entries.size());
    btDbvtProxy*& fixed_list = broadphase.m_stageRoots[btDbvtBroadphase::STAGECOUNT];
    for (const FixedEntry& e : entries) {
        btCollisionObject& o = *e.object;
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(lo, hi, &o, e.group, e.mask);
        proxy->m_uniqueId = ++broadphase.m_gid;
        proxy->stage = btDbvtBroadphase::STAGECOUNT;
        // First in the broadphase's list of fixed entries, as Bullet lists them.
        proxy->links[0] = nullptr;
        proxy->links[1] = fixed_list;
        if (fixed_list) fixed_list->links[0] = proxy;
        fixed_list = proxy;
        btDbvtNode* leaf = new_node(nullptr);
        leaf->volume = btDbvtVolume::FromMM(lo, hi);
        leaf->data = proxy;
        leaf->childs[1] = nullptr;  // what makes it a leaf (data shares its place with the first child)
        proxy->leaf = leaf;
        leaves.push_back(leaf);
        o.setBroadphaseHandle(proxy);
    }
    btDbvtNode* batch = build(leaves.data(), leaves.data() + leaves.size(), nullptr);

    // Pairs: only bodies that can move meet fixed colliders.
    PairFinder finder;
    finder.broadphase = &broadphase;
    btDbvt& fixed = broadphase.m_sets[1];
    for (btBroadphaseProxy* p : moving) {
        finder.moving = static_cast<btDbvtProxy*>(p);
        fixed.collideTV(batch, finder.moving->leaf->volume, finder);
    }

    // Beside what the fixed tree held before, under a new root.
    if (btDbvtNode* old = fixed.m_root) {
        btDbvtNode* root = new_node(nullptr);
        root->childs[0] = old;
        root->childs[1] = batch;
        old->parent = root;
        batch->parent = root;
        Merge(old->volume, batch->volume, root->volume);
        fixed.m_root = root;
    } else {
        fixed.m_root = batch;
    }
    fixed.m_leaves += int(entries.size());
}

}  // namespace tamburo
