// The dispatcher's pools: what Bullet's btCollisionDispatcher does with its
// manifolds and algorithms, with the memory taken from pools that grow.
#include "engine/physics/dispatcher.h"

#include <algorithm>
#include <new>

#include "LinearMath/btPoolAllocator.h"

namespace tamburo {

namespace {

constexpr std::size_t kLine = 64;

constexpr std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// A manifold and its record in whole cache lines: the manifold's counts, bodies and
// the record share its last line, which is all the contact pass reads of most.
constexpr std::size_t kManifoldBlock = round_up(Dispatcher::kRecordOffset + sizeof(ContactRecord), kLine);
static_assert(alignof(btPersistentManifold) <= kLine && alignof(ContactRecord) <= kLine);

}  // namespace

Dispatcher::Pool::~Pool() {
    for (void* b : batches_) ::operator delete(b, std::align_val_t(kLine));
}

void Dispatcher::Pool::grow() {
    // 64 at first, then as many again as there are: a stage's few pairs take one
    // small batch, a burst's thousands a handful of large ones.
    const std::size_t n = std::clamp<std::size_t>(count_, 64, 4096);
    auto* batch = static_cast<char*>(::operator new(n* size_, std::align_val_t(kLine)));
    batches_.push_back(batch);
    count_ += n;
    // Linked in address order: the first handed out lies first.
    for (std::size_t i = n; i-- > 0;) release(batch + i * size_);
}

Dispatcher::Dispatcher(btCollisionConfiguration* config)
    : btCollisionDispatcher(config),
      manifolds_(kManifoldBlock),
      algorithms_(round_up(std::size_t(config->getCollisionAlgorithmPool()->getElementSize()), 16)) {}

Dispatcher::~Dispatcher() {
    for (void* p : large_) btAlignedFree(p);
}

btPersistentManifold* Dispatcher::getNewManifold(const btCollisionObject* body0, const btCollisionObject* body1) {
    // As btCollisionDispatcher::getNewManifold.
    const btScalar breaking =
        (m_dispatcherFlags & CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD)
            ? btMin(body0->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                    body1->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold))
            : gContactBreakingThreshold;
    const btScalar processing = btMin(body0->getContactProcessingThreshold(), body1->getContactProcessingThreshold());
    auto* m = new (manifolds_.allocate()) btPersistentManifold(body0, body1, 0, breaking, processing);
    new (&record(m)) ContactRecord();
    m->m_index1a = m_manifoldsPtr.size();
    m_manifoldsPtr.push_back(m);
    return m;
}

void Dispatcher::forget(btPersistentManifold* m) {
    ContactRecord& r = record(m);
    if (r.state == ContactRecord::counted && r.touched == pass) gone.push_back(r.key);
    r = ContactRecord();
}

void Dispatcher::releaseManifold(btPersistentManifold* m) {
    // As btCollisionDispatcher::releaseManifold.
    clearManifold(m);
    forget(m);
    const int at = m->m_index1a;
    m_manifoldsPtr.swap(at, m_manifoldsPtr.size() - 1);
    m_manifoldsPtr[at]->m_index1a = at;
    m_manifoldsPtr.pop_back();
    m->~btPersistentManifold();
    manifolds_.release(m);
}

void* Dispatcher::allocateCollisionAlgorithm(int size) {
    if (std::size_t(size) <= algorithms_.element_size()) return algorithms_.allocate();
    void* p = btAlignedAlloc(size, 16);
    large_.push_back(p);
    return p;
}

void Dispatcher::freeCollisionAlgorithm(void* p) {
    if (!large_.empty())
        if (auto it = std::find(large_.begin(), large_.end(), p); it != large_.end()) {
            btAlignedFree(p);
            large_.erase(it);
            return;
        }
    algorithms_.release(p);
}

}  // namespace tamburo
