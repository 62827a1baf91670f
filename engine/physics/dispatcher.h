#pragma once
// Bullet's collision dispatcher, with the memory of its contact manifolds and
// collision algorithms in pools that grow with the world, and beside each
// manifold what the contact pass remembers of it.
//
// Bullet's own pools are made full size with the world (4,096 manifolds and
// 4,096 algorithms by default: 4.4 MB of pages a stage start touches for
// nothing); past them it takes a plain allocation for each, scattered about the
// heap, which a burst of a thousand bodies pays for in every step. These pools
// start empty and take memory in growing blocks, so a manifold and the ones made
// after it lie side by side. The results are Bullet's, bit for bit: only where
// the memory lies differs.
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tamburo {

// What the contact pass keeps of a manifold from one step to the next.
struct ContactRecord {
    std::uint64_t key = 0;      // the pair's key, once known
    std::uint32_t touched = 0;  // the contact pass in which the pair last counted as touching (0: never)
    enum State : std::uint32_t { unknown, counted, ignored } state = unknown;
};

class Dispatcher : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* config);
    ~Dispatcher() override;
    Dispatcher(const Dispatcher&) = delete;

    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    void* allocateCollisionAlgorithm(int size) override;
    void freeCollisionAlgorithm(void* ptr) override;

    // The record of a manifold of this dispatcher; a new manifold's is unknown.
    static ContactRecord& record(const btPersistentManifold* m) {
        return *reinterpret_cast<ContactRecord*>(reinterpret_cast<char*>(const_cast<btPersistentManifold*>(m)) +
                                                 kRecordOffset);
    }
    // Where a manifold's record lies after it: right behind it, at the record's own
    // alignment (where Bullet is built without SIMD, as in the browser, the manifold
    // is aligned to less than the record).
    static constexpr std::size_t kRecordOffset =
        (sizeof(btPersistentManifold) + alignof(ContactRecord) - 1) / alignof(ContactRecord) * alignof(ContactRecord);
    // The record goes back to unknown (its pair's key may have changed); if its pair
    // counted as touching in the last contact pass, that is remembered in `gone`.
    void forget(btPersistentManifold* m);

    // The number of the latest contact pass (records compare with it), and the keys of
    // pairs that counted as touching in it whose manifolds have gone or been forgotten since.
    std::uint32_t pass = 1;  // records that never touched say 0
    std::vector<std::uint64_t> gone;

private:
    // Fixed-size blocks handed out last-freed first, taken from the system in
    // growing batches that are given back only with the pool.
    class Pool {
    public:
        explicit Pool(std::size_t element_size) : size_(element_size) {}
        ~Pool();
        Pool(const Pool&) = delete;
        void* allocate() {
            if (!free_) grow();
            void* p = free_;
            free_ = *static_cast<void**>(p);
            return p;
        }
        void release(void* p) {
            *static_cast<void**>(p) = free_;
            free_ = p;
        }
        std::size_t element_size() const { return size_; }

    private:
        void grow();
        std::size_t size_;
        void* free_ = nullptr;
        std::size_t count_ = 0;  // elements in all batches
        std::vector<void*> batches_;
    };

    Pool manifolds_;
    Pool algorithms_;
    std::vector<void*> large_;  // algorithms larger than the pool's blocks (none of Bullet's own)
};

}  // namespace tamburo
