// The transfer dialog held by the application, its actions, and which transfer sides of the
// active budget have lost their partner.
import { useCallback, useMemo, useRef, useState } from 'react';
import { todayIso } from '../foundation/dates';
import { appAlertIfPresent, appConfirmDeleteIfPresent } from '../foundation/dialogs';
import type { Account } from '../foundation/storage';
import type { Entry } from '../foundation/records';
import { keepUnsavedEntries, parseStoredEntries } from '../ledger/ledgerStore';
import type { LedgerState } from '../ledger/useLedgerState';
import { browserBudgetStorage, type BudgetStorage } from './budgetStorage';
import {
  closeTransferDialog,
  finishTransferSubmit,
  initialTransferDialog,
  openNewTransfer as openNewState,
  openTransferEdit as openEditState,
  prepareTransferSubmit,
  UNDO_TRANSFER_FAILED,
  UNDO_TRANSFER_QUESTION,
  type TransferDialogState,
} from './transferDialogState';
import { createTransferLinkScanner, orphanTransferLinks } from './transferPartners';
import { createTransfer, deleteTransfer, updateTransfer, type TransferDeps } from './transfers';

export interface TransfersState {
  dialog: TransferDialogState;
  /** Links of the active budget's transfer sides that no other entry carries. */
  orphanLinks: ReadonlySet<string>;
  openNewTransfer(): void;
  openTransferEdit(entry: Entry): void;
  setAmountText(text: string): void;
  setTargetId(id: string): void;
  setDate(date: string): void;
  closeDialog(): void;
  submitTransfer(): void;
  undoTransfer(linkId: string): Promise<void>;
  /** Looks for lost partners again (after a budget was deleted). */
  recheckPartners(): void;
}

export interface TransfersOptions extends TransferDeps {
  accounts: readonly Account[];
  activeAccountId: string;
  ledger: Pick<LedgerState, 'entries' | 'setEntries' | 'store'>;
  storage?: BudgetStorage;
}

function hasTransferSide(entries: readonly Entry[]): boolean {
  return entries.some((e) => typeof e.linkedTransferId === 'string' && e.linkedTransferId !== '');
}

export function useTransfers(options: TransfersOptions): TransfersState {
  const { ledger } = options;
  const storage = options.storage ?? browserBudgetStorage;
  const [dialog, setDialog] = useState<TransferDialogState>(() => initialTransferDialog(todayIso()));
  const [scanner] = useState(() => createTransferLinkScanner(storage));
  const latest = useRef({ options, dialog });
  latest.current = { options, dialog };

  // Other budgets are read when the history is first shown and after every transfer or budget
  // operation, and only while the active budget holds transfer sides.
  const countOthers = useCallback(() => {
    const { ledger: l, activeAccountId: active } = latest.current.options;
    return hasTransferSide(l.entries) ? scanner.countOtherBudgets(active) : null;
  }, [scanner]);
  const [otherBudgets, setOtherBudgets] = useState(countOthers);
  const orphanLinks = useMemo(() => orphanTransferLinks(ledger.entries, otherBudgets), [ledger.entries, otherBudgets]);
  const recheckPartners = useCallback(() => setOtherBudgets(countOthers()), [countOthers]);
  // After a transfer the pair is whole; the check follows once the history has been drawn.
  const recheckPartnersSoon = useCallback(() => {
    setTimeout(() => setOtherBudgets(countOthers()), 0);
  }, [countOthers]);

  // The active budget's entries as stored now replace the ledger's: the list a change just
  // wrote, else a fresh read. Changes the ledger could not store yet stay in.
  const takeStoredEntries = useCallback((written?: ReadonlyMap<string, unknown[]>) => {
    const { store, setEntries } = latest.current.options.ledger;
    const list = written?.get(latest.current.options.activeAccountId);
    const stored = list ? parseStoredEntries(list) : store.reloadEntries();
    if (!stored) return;
    const unsaved = store.pendingRetries().includes('entries');
    setEntries((memory) => (unsaved ? keepUnsavedEntries(memory, stored) : stored));
  }, []);

  const openNewTransfer = useCallback(() => {
    const { accounts: list, activeAccountId: active } = latest.current.options;
    setDialog((d) => openNewState(d, list, active, todayIso()));
  }, []);

  const openTransferEdit = useCallback((entry: Entry) => setDialog((d) => openEditState(d, entry)), []);
  const setAmountText = useCallback((amountText: string) => setDialog((d) => ({ ...d, amountText, error: '' })), []);
  const setTargetId = useCallback((targetId: string) => setDialog((d) => ({ ...d, targetId, error: '' })), []);
  const setDate = useCallback((date: string) => setDialog((d) => ({ ...d, date })), []);
  const closeDialog = useCallback(() => setDialog((d) => closeTransferDialog(d)), []);

  const submitTransfer = useCallback(() => {
    const { dialog: state, options: opts } = latest.current;
    const deps = { storage: opts.storage, now: opts.now, makeLinkId: opts.makeLinkId };
    const submission = prepareTransferSubmit(state, opts.activeAccountId);
    if (submission.kind === 'refused') {
      setDialog(submission.state);
      return;
    }
    const result =
      submission.kind === 'update'
        ? updateTransfer(submission.linkId, submission.amount, submission.date, deps)
        : createTransfer(
            { sourceId: opts.activeAccountId, targetId: submission.targetId, amount: submission.amount, date: submission.date },
            deps,
          );
    if (result.ok) takeStoredEntries(result.written);
    setDialog(finishTransferSubmit(state, result.ok));
    if (result.ok) recheckPartnersSoon();
  }, [takeStoredEntries, recheckPartnersSoon]);

  const undoTransfer = useCallback(
    async (linkId: string) => {
      if (!(await appConfirmDeleteIfPresent(UNDO_TRANSFER_QUESTION))) return;
      const opts = latest.current.options;
      const result = deleteTransfer(linkId, { storage: opts.storage });
      if (!result.ok) {
        void appAlertIfPresent(UNDO_TRANSFER_FAILED);
        return;
      }
      takeStoredEntries(result.written);
      recheckPartners();
    },
    [takeStoredEntries, recheckPartners],
  );

  return {
    dialog,
    orphanLinks,
    openNewTransfer,
    openTransferEdit,
    setAmountText,
    setTargetId,
    setDate,
    closeDialog,
    submitTransfer,
    undoTransfer,
    recheckPartners,
  };
}
