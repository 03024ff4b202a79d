import { useEffect, useState, type Dispatch, type ReactNode, type SetStateAction } from 'react';
import { DialogHost } from '../foundation/DialogHost';
import { appAlertIfPresent } from '../foundation/dialogs';
import { installErrorOverlay } from '../foundation/ErrorOverlay';
import { loadAccounts } from '../foundation/storage';
import {
  applyButtonStyle,
  applyTheme,
  readAppearanceSettings,
  storeConfirmDelete,
  storeNavHoverLabels,
} from '../settings/appearance';
import { BudgetView } from '../ledger/BudgetView';
import { EntryEditDialog } from '../ledger/EntryEditDialog';
import { MonthNavigation } from '../ledger/MonthNavigation';
import { PresetDialog } from '../ledger/PresetDialog';
import { useBudgetView } from '../ledger/useBudgetView';
import { useLedgerState } from '../ledger/useLedgerState';
import { onWriteRefused } from '../ledger/writeGuard';
import { SettingsPage } from '../settings/SettingsPage';
import { AnnualSummary, useAnnualSummaryState } from '../statistics/AnnualSummary';
import { MonthlyStatistics } from '../statistics/MonthlyStatistics';
import { TagManager } from '../tags/TagManager';
import { TaxView, useTaxViewState } from '../taxes/TaxView';
import { BudgetSelector } from './BudgetSelector';
import { installInputGuard } from './inputGuard';
import {
  bookDueRecurringItems,
  closeAboutDialogOnOutsidePress,
  fallBackToNewestSummaryYear,
  followReportPeriodMonth,
  initReportPeriod,
  listenForRecurringExpensesImported,
  runRestorePointChecks,
  runSilentUpdateCheck,
  scheduleOnChangeRestorePoint,
  trapEditDialogFocus,
  windowYearButtons,
} from './pendingEffects';
import { PlaceholderCard } from './PlaceholderCard';
import { fadeOutPreloader } from './preloader';
import { Sidebar } from './Sidebar';
import { disarmStartupGuard } from './startupGuard';
import { reportStartupStorageFailures } from './startupReport';
import { TopBar } from './TopBar';
import { START_VIEW, VIEW_TITLES, showsMonthNavigation, type ViewId } from './views';

export interface AppShellProps {
  activeAccountId: string;
  onSwitchAccount: (id: string) => void;
  disableEntryAnimation: boolean;
  sidebarExpanded: boolean;
  setSidebarExpanded: Dispatch<SetStateAction<boolean>>;
}

export function frameClassName(sidebarExpanded: boolean, navHoverLabels: boolean, disableEntryAnimation: boolean): string {
  const classes = ['app-shell', sidebarExpanded ? 'is-expanded' : 'is-collapsed'];
  if (!navHoverLabels) classes.push('nav-labels-disabled');
  if (disableEntryAnimation) classes.push('no-entry-animation');
  return classes.join(' ');
}

export function AppShell({
  activeAccountId,
  onSwitchAccount,
  disableEntryAnimation,
  sidebarExpanded,
  setSidebarExpanded,
}: AppShellProps) {
  const [view, setView] = useState<ViewId>(START_VIEW);
  const [initialAppearance] = useState(readAppearanceSettings);
  const [theme, setTheme] = useState(initialAppearance.theme);
  const [buttonStyle, setButtonStyle] = useState(initialAppearance.buttonStyle);
  const [confirmDelete, setConfirmDelete] = useState(initialAppearance.confirmDelete);
  const [navHoverLabels, setNavHoverLabels] = useState(initialAppearance.navHoverLabels);
  const [aboutOpen, setAboutOpen] = useState(false);
  const [accounts] = useState(loadAccounts);
  const ledger = useLedgerState();
  const budget = useBudgetView(ledger);
  const ledgerEffects = ledger.effects;
  const taxViewState = useTaxViewState();

  // Start-up effects, in their fixed order; children's effects (the dialog host) ran before.
  // 1. error overlay; until it is in place the start-up guard covered errors
  useEffect(() => {
    try {
      installErrorOverlay();
      disarmStartupGuard();
    } catch {
      // The application runs on without the overlay.
    }
    reportStartupStorageFailures();
  }, []);
  // 2. pre-loader
  useEffect(() => fadeOutPreloader(), []);
  // 3. about dialog
  useEffect(() => closeAboutDialogOnOutsidePress(aboutOpen), [aboutOpen]);
  // 4.–7. appearance
  useEffect(() => applyTheme(theme), [theme]);
  useEffect(() => applyButtonStyle(buttonStyle), [buttonStyle]);
  useEffect(() => storeConfirmDelete(confirmDelete), [confirmDelete]);
  useEffect(() => storeNavHoverLabels(navHoverLabels), [navHoverLabels]);
  // 8. input guard, one set of listeners per mounted instance
  useEffect(() => installInputGuard(), []);
  // 9. silent update check
  useEffect(() => runSilentUpdateCheck(), []);
  // 10.–20. ledger state, recurring booking and automatic backups, interleaved
  // A write the storage refuses is never silent: one notice per burst of writes.
  useEffect(() => onWriteRefused((message) => void appAlertIfPresent(message)), []);
  useEffect(() => ledgerEffects.listenForBudgetSync(), [ledgerEffects]);
  useEffect(() => ledgerEffects.storeTags(ledger.tags), [ledgerEffects, ledger.tags]);
  useEffect(() => ledgerEffects.listenForCategoriesSync(), [ledgerEffects]);
  useEffect(() => bookDueRecurringItems(), []);
  useEffect(() => listenForRecurringExpensesImported(), []);
  useEffect(() => runRestorePointChecks(), []);
  useEffect(
    () => ledgerEffects.normalizeLedgerEntries(ledger.entries, ledger.taxEntries),
    [ledgerEffects, ledger.entries, ledger.taxEntries],
  );
  useEffect(() => ledgerEffects.storeEntries(ledger.entries), [ledgerEffects, ledger.entries]);
  useEffect(() => ledgerEffects.storeTaxEntries(ledger.taxEntries), [ledgerEffects, ledger.taxEntries]);
  useEffect(() => scheduleOnChangeRestorePoint(), []);
  useEffect(() => ledgerEffects.listenForGoalsSync(), [ledgerEffects]);
  // 21. entry edit dialog
  useEffect(() => trapEditDialogFocus(), []);
  // 22.–23. annual summary; the year selection's own effect (window of year buttons, fallback
  // to the newest year) runs right here, inside useAnnualSummaryState
  useEffect(() => windowYearButtons(), []);
  useEffect(() => fallBackToNewestSummaryYear(), []);
  const annualSummary = useAnnualSummaryState(ledger.entries, ledger.taxEntries, ledger.folded.folded);
  // 24.–25. PDF report period
  useEffect(() => followReportPeriodMonth(), []);
  useEffect(() => initReportPeriod(), []);

  const monthNavigation: ReactNode = <MonthNavigation viewedMonth={budget.viewedMonth} onStep={budget.stepMonth} />;

  // The one place where each view's component is chosen.
  function renderView(current: ViewId): ReactNode {
    switch (current) {
      case 'budget':
        return (
          <BudgetView
            ledger={ledger}
            budget={budget}
            statistics={
              <MonthlyStatistics
                entries={ledger.entries}
                foldedEntries={ledger.folded.folded}
                tags={ledger.tags}
                viewedMonth={budget.viewedMonth}
                theme={theme}
              />
            }
          />
        );
      case 'tax':
        return (
          <TaxView
            entries={ledger.entries}
            foldedEntries={ledger.folded.folded}
            taxEntries={ledger.taxEntries}
            tags={ledger.tags}
            viewedMonth={budget.viewedMonth}
            theme={theme}
            state={taxViewState}
            setEntries={ledger.setEntries}
            setTaxEntries={ledger.setTaxEntries}
            onEditTaxEntry={budget.openTaxEntryEdit}
          />
        );
      case 'summary':
        return <AnnualSummary tags={ledger.tags} state={annualSummary} />;
      case 'goals':
      case 'recurring':
      case 'backup':
      case 'changelog':
      case 'accounts':
        return <PlaceholderCard title={VIEW_TITLES[current]} />;
      case 'tags':
        return (
          <TagManager
            tags={ledger.tags}
            txs={ledger.entries}
            onTagsChange={ledger.setTags}
            onTagEdit={ledger.renameTag}
            onTagDelete={ledger.deleteTag}
          />
        );
      case 'settings':
        return (
          <SettingsPage
            theme={theme}
            setTheme={setTheme}
            buttonStyle={buttonStyle}
            setButtonStyle={setButtonStyle}
            navHoverLabels={navHoverLabels}
            setNavHoverLabels={setNavHoverLabels}
            confirmDelete={confirmDelete}
            setConfirmDelete={setConfirmDelete}
          />
        );
      default:
        return null;
    }
  }

  return (
    <div className={frameClassName(sidebarExpanded, navHoverLabels, disableEntryAnimation)}>
      <Sidebar tab={view} setTab={setView} onOpenAbout={() => setAboutOpen(true)} />
      <div className="workspace">
        <DialogHost />
        {/* Dialogs of later subsystems (about, transfer, goal picker) go here, before the entry edit dialog. */}
        <EntryEditDialog
          budget={budget}
          tags={ledger.tags}
          taxEntries={ledger.taxEntries}
          categories={ledger.categories}
        />
        <PresetDialog
          state={budget.presetDialog}
          onChange={budget.updatePresetDialog}
          onSave={budget.savePreset}
          onCancel={budget.closePresetDialog}
        />
        <TopBar
          view={view}
          sidebarExpanded={sidebarExpanded}
          setSidebarExpanded={setSidebarExpanded}
          monthNavigation={showsMonthNavigation(view) ? monthNavigation : null}
          budgetSelector={
            <BudgetSelector accounts={accounts} activeAccountId={activeAccountId} onSwitchAccount={onSwitchAccount} />
          }
        />
        <main className="main-area">
          <div className={view === 'settings' ? 'workspace-content is-settings' : 'workspace-content'}>
            {renderView(view)}
          </div>
        </main>
      </div>
    </div>
  );
}
