#pragma once

// A small device tree installed as the process tree for the e-map, cruise
// and patrol tests. Servers are named "S<id>"; cameras by the caller; every
// camera gets an idle live channel, as the tree view gives one to each
// camera it shows.

#include "model/RecGroup.h"

#include <QString>

class SiteTree {
public:
    SiteTree();
    ~SiteTree();
    SiteTree(const SiteTree&) = delete;
    SiteTree& operator=(const SiteTree&) = delete;

    CRecGroup& Tree() { return m_tree; }
    CTermData* Root() const { return m_root; }
    CTermData* AddGroup(CTermData* parent, const QString& name);
    CTermServer* AddServer(CTermData* group, int id);
    CTermCamera* AddCamera(CTermServer* server, int channel, const QString& name, bool hidden = false);
    void RemoveServer(int id);
    void RemoveCamera(int serverId, int channel);
    CTermCamera* Camera(int serverId, int channel) const { return m_tree.FindCamera(serverId, channel); }

private:
    CRecGroup m_tree;
    CTermData* m_root = nullptr;
};
