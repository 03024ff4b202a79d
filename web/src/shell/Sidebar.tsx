import { memo } from 'react';
import { Info, type LucideIcon } from 'lucide-react';
import { APP_VERSION } from '../updates/version';
import { LOGO_URL } from './logo';
import { CHANGELOG_NAV_ITEM, NAV_SECTIONS, type ViewId } from './views';

interface SidebarProps {
  tab: ViewId;
  setTab: (tab: ViewId) => void;
  onOpenAbout: () => void;
}

interface NavButtonProps {
  tab: ViewId;
  label: string;
  icon: LucideIcon;
  current: ViewId;
  setTab: (tab: ViewId) => void;
}

function NavButton({ tab, label, icon: Icon, current, setTab }: NavButtonProps) {
  const active = tab === current;
  return (
    <button
      type="button"
      className={active ? 'nav-item is-active' : 'nav-item'}
      aria-current={active ? 'page' : undefined}
      // The label is hidden while the sidebar is collapsed; the name stays.
      aria-label={label}
      onClick={() => setTab(tab)}
    >
      <Icon className="nav-item-icon" size={18} strokeWidth={1.8} aria-hidden="true" />
      <span>{label}</span>
    </button>
  );
}

// Drawn again only when the view or its handlers change, not with every change of the ledger.
export const Sidebar = memo(function Sidebar({ tab, setTab, onOpenAbout }: SidebarProps) {
  return (
    <aside className="sidebar">
      <div className="sidebar-brand">
        <div className="sidebar-logo">
          <img src={LOGO_URL} alt="" draggable={false} decoding="sync" />
        </div>
        <div className="sidebar-wordmark">
          <strong>Kestavo</strong>
          <span>FINANSE OSOBISTE</span>
        </div>
      </div>
      <nav className="sidebar-nav" aria-label="Nawigacja główna">
        {NAV_SECTIONS.map((section) => (
          <div className="nav-section" key={section.title}>
            <div className="nav-section-title">{section.title}</div>
            {section.items.map((item) => (
              <NavButton key={item.tab} {...item} current={tab} setTab={setTab} />
            ))}
          </div>
        ))}
      </nav>
      <div className="sidebar-footer">
        <NavButton {...CHANGELOG_NAV_ITEM} current={tab} setTab={setTab} />
        <button type="button" className="nav-item nav-about" aria-label="O aplikacji" onClick={onOpenAbout}>
          <Info className="nav-item-icon" size={18} strokeWidth={1.8} aria-hidden="true" />
          <span>O aplikacji</span>
        </button>
        <div className="sidebar-version">Kestavo · {APP_VERSION}</div>
      </div>
    </aside>
  );
});
