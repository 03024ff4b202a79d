import type { Dispatch, ReactNode, SetStateAction } from 'react';
import { NEXT_ARROW_ICON, PREV_ARROW_ICON } from '../foundation/pictures';
import { VIEW_TITLES, type ViewId } from './views';

interface TopBarProps {
  view: ViewId;
  sidebarExpanded: boolean;
  setSidebarExpanded: Dispatch<SetStateAction<boolean>>;
  /** Shown only on the views of one month. */
  monthNavigation: ReactNode;
  budgetSelector: ReactNode;
}

export function TopBar({ view, sidebarExpanded, setSidebarExpanded, monthNavigation, budgetSelector }: TopBarProps) {
  const toggleLabel = sidebarExpanded ? 'Zwiń menu' : 'Rozwiń menu';
  return (
    <div className="workspace-topbar" role="banner">
      <div className="workspace-heading">
        <button
          type="button"
          className="sidebar-toggle period-navigation-button"
          aria-label={toggleLabel}
          title={toggleLabel}
          aria-expanded={sidebarExpanded}
          onClick={() => setSidebarExpanded((expanded) => !expanded)}
        >
          <img className="icon-btn" src={sidebarExpanded ? PREV_ARROW_ICON : NEXT_ARROW_ICON} alt="" decoding="sync" />
        </button>
        <div>
          <div className="workspace-eyebrow">KESTAVO</div>
          <h1>{VIEW_TITLES[view]}</h1>
        </div>
      </div>
      {monthNavigation}
      {budgetSelector}
    </div>
  );
}
