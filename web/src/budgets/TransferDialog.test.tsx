import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installAccountStorage, loadAccounts, rawGetItem, rawSetItem, uninstallAccountStorage } from '../foundation/storage';
import type { Entry } from '../foundation/records';
import { useLedgerState, type LedgerState } from '../ledger/useLedgerState';
import { resetWriteGuard } from '../foundation/writeGuard';
import { TransferDialog } from './TransferDialog';
import { entriesKeyOf } from './transfers';
import { useTransfers, type TransfersState } from './useTransfers';

let ledger: LedgerState;
let transfers: TransfersState;

function Harness() {
  // The transfers write storage themselves; the ledger's own write-back is not needed here.
  ledger = useLedgerState();
  const accounts = loadAccounts();
  transfers = useTransfers({ accounts, activeAccountId: 'default', ledger, makeLinkId: () => 'link-1' });
  return <TransferDialog transfers={transfers} accounts={accounts} activeAccountId="default" entries={ledger.entries} />;
}

const HOME = entriesKeyOf('default');
const SHARED = entriesKeyOf('w1');
const stored = (key: string) => JSON.parse(rawGetItem(key) ?? 'null') as Entry[] | null;
const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;
const amountField = () => screen.getByLabelText('Kwota przelewu') as HTMLInputElement;

function mount() {
  rawSetItem(
    'kstv.accounts',
    JSON.stringify([
      { id: 'default', name: 'Moje konto', createdAt: '2025-01-01T00:00:00.000Z' },
      { id: 'w1', name: 'Wspólne', createdAt: '2025-01-02T00:00:00.000Z' },
    ]),
  );
  rawSetItem('kstv.activeAccount', 'default');
  installAccountStorage();
  render(<Harness />);
}

function newTransfer(amount: string) {
  act(() => transfers.openNewTransfer());
  fireEvent.change(amountField(), { target: { value: amount } });
  fireEvent.submit(amountField().closest('form')!);
}

beforeEach(() => {
  localStorage.clear();
  resetWriteGuard();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-03-05T09:00:00.000Z'));
});
afterEach(() => {
  cleanup();
  uninstallAccountStorage();
  vi.useRealTimers();
  delete window.appConfirmDelete;
  delete window.appAlert;
});

describe('transfer dialog', () => {
  it('moves money to the other budget, shows the expense at once and empties the amount', () => {
    mount();
    act(() => transfers.openNewTransfer());
    expect(screen.getByRole('heading').textContent).toBe('Przelew między budżetami');
    expect(screen.getByText('Z budżetu:', { exact: false }).textContent).toBe('Z budżetu: Moje konto');
    expect(button('Budżet docelowy').textContent).toContain('Wspólne');
    expect(button('Przelej środki').disabled).toBe(true);

    newTransfer('150,5');

    expect(screen.queryByRole('dialog')).toBeNull();
    expect(ledger.entries.map((e) => [e.amount, e.type, e.desc])).toEqual([[150.5, 'expense', 'Przelew do: Wspólne']]);
    expect(stored(SHARED)?.map((e) => [e.amount, e.type, e.desc])).toEqual([[150.5, 'income', 'Przelew z: Moje konto']]);
    act(() => transfers.openNewTransfer());
    expect(amountField().value).toBe('');
  });

  it.each(['0', '-5', 'abc'])('refuses amount %j with the message and writes nothing', (amount) => {
    mount();
    newTransfer(amount);
    expect(screen.getByRole('alert').textContent).toBe('Wybierz budżet docelowy i podaj poprawną kwotę oraz datę.');
    expect(rawGetItem(SHARED)).toBeNull();
    fireEvent.change(amountField(), { target: { value: '5' } });
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('keeps a cancelled amount for the next transfer', () => {
    mount();
    act(() => transfers.openNewTransfer());
    fireEvent.change(amountField(), { target: { value: '200' } });
    fireEvent.click(button('Anuluj'));
    expect(screen.queryByRole('dialog')).toBeNull();
    act(() => transfers.openNewTransfer());
    expect(amountField().value).toBe('200');
  });

  it('shows the failure text when the target list cannot be read, and keeps the fields', () => {
    mount();
    rawSetItem(SHARED, 'not json');
    newTransfer('20');
    expect(screen.getByRole('alert').textContent).toBe('Nie udało się zapisać przelewu.');
    expect(amountField().value).toBe('20');
    expect(ledger.entries).toEqual([]);
  });

  it('edits both sides from the expense, then undoes the pair after the question', async () => {
    mount();
    newTransfer('150,5');
    act(() => transfers.openTransferEdit(ledger.entries[0]));
    expect(screen.getByRole('heading').textContent).toBe('Edytuj przelew');
    expect(screen.getByText('Przelew do: Wspólne').tagName).toBe('STRONG');
    expect(screen.queryByRole('button', { name: 'Budżet docelowy' })).toBeNull();
    expect(amountField().value).toBe('150.5');
    fireEvent.change(amountField(), { target: { value: '99' } });
    fireEvent.click(button('Zapisz zmiany'));
    expect(ledger.entries[0].amount).toBe(99);
    expect(stored(SHARED)?.[0].amount).toBe(99);

    const confirm = vi.fn(async () => true);
    window.appConfirmDelete = confirm;
    await act(() => transfers.undoTransfer('link-1'));
    expect(confirm).toHaveBeenCalledWith('Cofnąć ten przelew? Wpis zostanie usunięty z obu budżetów.');
    expect(ledger.entries).toEqual([]);
    expect(stored(SHARED)).toEqual([]);
    expect(stored(HOME)).toEqual([]);
  });

  it('finds a side whose partner went with its budget, and says so when an undo fails', async () => {
    mount();
    newTransfer('20');
    expect(transfers.orphanLinks.size).toBe(0);
    localStorage.removeItem(SHARED);
    act(() => transfers.recheckPartners());
    expect([...transfers.orphanLinks]).toEqual(['link-1']);

    window.appConfirmDelete = vi.fn(async () => true);
    const alert = vi.fn(async () => undefined);
    window.appAlert = alert;
    await act(() => transfers.undoTransfer('link-1'));
    expect(alert).toHaveBeenCalledWith('Nie udało się cofnąć przelewu.');
    expect(ledger.entries).toHaveLength(1);
  });
});
