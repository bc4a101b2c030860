/*
 * Builds and frees singly linked chains of polygon nodes. Each node owns a zero-filled array of
 * two doubles per point and a box holding min x, min y, max x and max y; SetBoundBox seeds that
 * box from a first point before AddToBoundBox widens it.
 */
#include "UACPlusPolygons.hpp"

#include <algorithm>
#include <new>

chainPoly* CreateNextPoly(chainPoly* prev, int capacity)
{
    if (capacity < 0)
        return nullptr;
    chainPoly* node = new (std::nothrow) chainPoly;
    if (node == nullptr)
        return nullptr;
    if (capacity > 0) {
        node->coords = new (std::nothrow) double[2 * static_cast<std::size_t>(capacity)]();
        if (node->coords == nullptr) {
            delete node;
            return nullptr;
        }
    }
    node->capacity = capacity;
    // A new node is spliced in right after prev, so a chain can also grow in its middle; without
    // prev it stands alone.
    if (prev != nullptr) {
        node->next = prev->next;
        prev->next = node;
    }
    return node;
}

void FreeChainPolys(chainPoly* first)
{
    while (first != nullptr) {
        chainPoly* next = first->next;
        delete[] first->coords;
        delete first;
        first = next;
    }
}

void SetBoundBox(chainPoly* poly, double& x, double& y)
{
    if (poly == nullptr)
        return;
    poly->box[0] = poly->box[2] = x;
    poly->box[1] = poly->box[3] = y;
}

void AddToBoundBox(chainPoly* poly, double& x, double& y)
{
    if (poly == nullptr)
        return;
    poly->box[0] = std::min(poly->box[0], x);
    poly->box[1] = std::min(poly->box[1], y);
    poly->box[2] = std::max(poly->box[2], x);
    poly->box[3] = std::max(poly->box[3], y);
}
