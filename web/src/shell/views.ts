import {
  DatabaseBackup,
  FileText,
  LayoutDashboard,
  PiggyBank,
  Receipt,
  Repeat,
  ScrollText,
  Settings,
  Tags,
  Wallet,
  type LucideIcon,
} from 'lucide-react';

export type ViewId =
  | 'budget'
  | 'summary'
  | 'accounts'
  | 'tags'
  | 'tax'
  | 'recurring'
  | 'goals'
  | 'backup'
  | 'settings'
  | 'changelog';

/** The view every mounted application opens on. */
export const START_VIEW: ViewId = 'budget';

export const VIEW_TITLES: Record<ViewId, string> = {
  budget: 'Przegląd finansów',
  summary: 'Raport roczny',
  accounts: 'Budżety',
  tags: 'Kategorie',
  tax: 'Transakcje z podatkiem',
  recurring: 'Wydatki cykliczne',
  goals: 'Cele oszczędnościowe',
  backup: 'Kopie zapasowe',
  settings: 'Ustawienia',
  changelog: 'Dziennik zmian',
};

export interface NavItem {
  tab: ViewId;
  label: string;
  icon: LucideIcon;
}

export interface NavSection {
  title: string;
  items: NavItem[];
}

export const NAV_SECTIONS: NavSection[] = [
  {
    title: 'PRZEGLĄD',
    items: [
      { tab: 'budget', label: 'Pulpit', icon: LayoutDashboard },
      { tab: 'summary', label: 'Raport roczny', icon: FileText },
    ],
  },
  {
    title: 'FINANSE',
    items: [
      { tab: 'accounts', label: 'Budżety', icon: Wallet },
      { tab: 'tags', label: 'Kategorie', icon: Tags },
      { tab: 'tax', label: 'Transakcje z podatkiem', icon: Receipt },
      { tab: 'recurring', label: 'Cykliczne', icon: Repeat },
      { tab: 'goals', label: 'Cele oszczędnościowe', icon: PiggyBank },
    ],
  },
  {
    title: 'NARZĘDZIA',
    items: [
      { tab: 'backup', label: 'Kopie zapasowe', icon: DatabaseBackup },
      { tab: 'settings', label: 'Ustawienia', icon: Settings },
    ],
  },
];

export const CHANGELOG_NAV_ITEM: NavItem = { tab: 'changelog', label: 'Dziennik zmian', icon: ScrollText };

/** The month navigation belongs to the views that show one month. */
export function showsMonthNavigation(view: ViewId): boolean {
  return view === 'budget' || view === 'tax';
}
