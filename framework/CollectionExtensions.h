#pragma once
// Bounded push and random picks over indexable collections.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Random.h"

namespace drill {

class CollectionExtensions {
public:
    // Appends while the list is shorter than maxCount; otherwise drops element 0, shifts
    // elements 1 .. maxCount-1 one place to the front and stores item at maxCount-1. Elements at
    // maxCount and above are left alone.
    template <class T>
    static void Push(std::vector<T>& collection, T item, int maxCount) {
        if (maxCount <= 0)
            throw std::invalid_argument(
                "CollectionExtensions::Push: maxCount must be positive, got " +
                std::to_string(maxCount));
        const auto max = static_cast<std::size_t>(maxCount);
        if (collection.size() < max) {
            collection.push_back(std::move(item));
            return;
        }
        for (std::size_t i = 1; i < max; ++i) collection[i - 1] = std::move(collection[i]);
        collection[max - 1] = std::move(item);
    }

    template <class C>
    static auto GetRandom(const C& collection, engine::Random& random) {
        return GetRandom(collection, random, 0, 0);
    }

    // An element at a uniform index in [min, max); max 0 means the element count.
    template <class C>
    static auto GetRandom(const C& collection, engine::Random& random, int min, int max) {
        int index = 0;
        return GetRandom(collection, random, index, min, max);
    }

    // As above, and the chosen index in rng.
    template <class C>
    static auto GetRandom(const C& collection, engine::Random& random, int& rng, int min, int max) {
        const int count = static_cast<int>(std::size(collection));
        if (max == 0) max = count;
        if (min < 0 || min >= max || max > count)
            throw std::out_of_range("CollectionExtensions::GetRandom: no element in [" +
                                    std::to_string(min) + ", " + std::to_string(max) +
                                    ") of a collection of " + std::to_string(count));
        rng = random.range(min, max);
        return collection[static_cast<std::size_t>(rng)];
    }
};

}  // namespace drill
