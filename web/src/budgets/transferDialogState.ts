// The transfer dialog's state and the decisions of its actions; the component and the
// application only carry them out.
import type { Account } from '../foundation/storage';
import type { Entry } from '../foundation/records';

export const NEW_TRANSFER_INVALID = 'Wybierz budżet docelowy i podaj poprawną kwotę oraz datę.';
export const EDIT_TRANSFER_INVALID = 'Podaj poprawną kwotę i datę.';
export const NEW_TRANSFER_FAILED = 'Nie udało się zapisać przelewu.';
export const EDIT_TRANSFER_FAILED = 'Nie udało się edytować przelewu.';
export const UNDO_TRANSFER_QUESTION = 'Cofnąć ten przelew? Wpis zostanie usunięty z obu budżetów.';
export const UNDO_TRANSFER_FAILED = 'Nie udało się cofnąć przelewu.';

export interface TransferDialogState {
  open: boolean;
  /** The link of the pair being edited; null for a new transfer. */
  editedTransferId: string | null;
  targetId: string;
  amountText: string;
  date: string;
  error: string;
}

export function initialTransferDialog(today: string): TransferDialogState {
  return { open: false, editedTransferId: null, targetId: '', amountText: '', date: today, error: '' };
}

/** The budgets a new transfer can go to: every budget but the active one, in list order. */
export function transferTargets(accounts: readonly Account[], activeId: string): Account[] {
  return accounts.filter((a) => a.id !== activeId);
}

/** A new transfer: the first other budget, today's date; the amount typed before stays. */
export function openNewTransfer(
  state: TransferDialogState,
  accounts: readonly Account[],
  activeId: string,
  today: string,
): TransferDialogState {
  const target = transferTargets(accounts, activeId)[0];
  return { ...state, open: true, editedTransferId: null, targetId: target ? target.id : '', date: today, error: '' };
}

/** Editing the pair of a transfer entry; an entry without a link opens nothing. */
export function openTransferEdit(state: TransferDialogState, entry: Entry): TransferDialogState {
  if (!entry.linkedTransferId) return state;
  return {
    ...state,
    open: true,
    editedTransferId: entry.linkedTransferId,
    amountText: String(entry.amount),
    date: entry.date,
    error: '',
  };
}

/** "Anuluj": amount, target and date stay for the next time. */
export function closeTransferDialog(state: TransferDialogState): TransferDialogState {
  return { ...state, open: false, editedTransferId: null, error: '' };
}

/** The typed amount: its first "," read as ".", the whole trimmed text as a number ("" gives 0). */
export function parseTransferAmount(text: string): number {
  return Number(text.replace(',', '.').trim());
}

export function canSubmitTransfer(state: TransferDialogState): boolean {
  if (state.amountText.trim() === '') return false;
  return state.editedTransferId !== null || state.targetId !== '';
}

export type TransferSubmission =
  | { kind: 'refused'; state: TransferDialogState }
  | { kind: 'create'; targetId: string; amount: number; date: string }
  | { kind: 'update'; linkId: string; amount: number; date: string };

/** What the submit asks for, or the dialog with its error when the fields are not usable. */
export function prepareTransferSubmit(state: TransferDialogState, activeId: string): TransferSubmission {
  const amount = parseTransferAmount(state.amountText);
  const usable = Number.isFinite(amount) && amount > 0 && state.date !== '';
  if (state.editedTransferId !== null) {
    if (!usable) return { kind: 'refused', state: { ...state, error: EDIT_TRANSFER_INVALID } };
    return { kind: 'update', linkId: state.editedTransferId, amount, date: state.date };
  }
  if (!usable || state.targetId === '' || state.targetId === activeId) {
    return { kind: 'refused', state: { ...state, error: NEW_TRANSFER_INVALID } };
  }
  return { kind: 'create', targetId: state.targetId, amount, date: state.date };
}

/** The dialog after the storage answered: closed and emptied, or open with the failure text. */
export function finishTransferSubmit(state: TransferDialogState, ok: boolean): TransferDialogState {
  if (!ok) {
    const error = state.editedTransferId !== null ? EDIT_TRANSFER_FAILED : NEW_TRANSFER_FAILED;
    return { ...state, error };
  }
  return { ...state, open: false, editedTransferId: null, amountText: '', error: '' };
}
