import { describe, expect, it } from 'vitest';
import type { Entry } from '../foundation/records';
import {
  canSubmitTransfer,
  closeTransferDialog,
  EDIT_TRANSFER_FAILED,
  EDIT_TRANSFER_INVALID,
  finishTransferSubmit,
  initialTransferDialog,
  NEW_TRANSFER_FAILED,
  NEW_TRANSFER_INVALID,
  openNewTransfer,
  openTransferEdit,
  prepareTransferSubmit,
  type TransferDialogState,
} from './transferDialogState';
import { account } from './testBudgetStorage';

const ACCOUNTS = [account('default', 'Moje konto'), account('w1', 'Wspólne'), account('w2', 'Wakacje')];
const closed = initialTransferDialog('2026-03-01');
const fresh = (): TransferDialogState => openNewTransfer(closed, ACCOUNTS, 'default', '2026-03-05');
const transferSide: Entry = {
  id: 5,
  amount: 150.5,
  desc: 'Przelew do: Wspólne',
  date: '2026-03-02',
  type: 'expense',
  linkedTransferId: 'link-1',
};

describe('opening the dialog', () => {
  it('starts a new transfer at the first other budget and today', () => {
    expect(fresh()).toEqual({ ...closed, open: true, targetId: 'w1', date: '2026-03-05' });
    expect(openNewTransfer(closed, ACCOUNTS, 'w1', '2026-03-05').targetId).toBe('default');
    expect(openNewTransfer(closed, [ACCOUNTS[0]], 'default', '2026-03-05').targetId).toBe('');
  });

  it('keeps a cancelled amount for the next new transfer, but not one that was sent', () => {
    const cancelled = closeTransferDialog({ ...fresh(), amountText: '200', error: NEW_TRANSFER_INVALID });
    expect(cancelled).toMatchObject({ open: false, amountText: '200', error: '' });
    expect(openNewTransfer(cancelled, ACCOUNTS, 'default', '2026-03-06').amountText).toBe('200');

    const sent = finishTransferSubmit({ ...fresh(), amountText: '200' }, true);
    expect(sent).toMatchObject({ open: false, amountText: '', error: '', editedTransferId: null });
    expect(openNewTransfer(sent, ACCOUNTS, 'default', '2026-03-06').amountText).toBe('');
  });

  it('edits the pair of a transfer side with its amount and date; other entries open nothing', () => {
    expect(openTransferEdit(closed, transferSide)).toEqual({
      ...closed,
      open: true,
      editedTransferId: 'link-1',
      amountText: '150.5',
      date: '2026-03-02',
    });
    const { linkedTransferId: _, ...plain } = transferSide;
    expect(openTransferEdit(closed, plain)).toBe(closed);
  });
});

describe('submitting', () => {
  it.each([
    ['150,5', 150.5],
    [' 20 ', 20],
    ['1,5,0', Number.NaN],
  ])('reads the amount %j', (text, amount) => {
    const result = prepareTransferSubmit({ ...fresh(), amountText: text }, 'default');
    if (Number.isNaN(amount)) expect(result.kind).toBe('refused');
    else expect(result).toEqual({ kind: 'create', targetId: 'w1', amount, date: '2026-03-05' });
  });

  it.each([
    ['amount "0"', { amountText: '0' }],
    ['amount "-5"', { amountText: '-5' }],
    ['amount "abc"', { amountText: 'abc' }],
    ['amount ""', { amountText: '' }],
    ['no date', { amountText: '5', date: '' }],
    ['no target', { amountText: '5', targetId: '' }],
    ['the active budget as target', { amountText: '5', targetId: 'default' }],
  ])('refuses a new transfer with %s, keeping every field', (_case, fields) => {
    const state = { ...fresh(), ...fields };
    expect(prepareTransferSubmit(state, 'default')).toEqual({ kind: 'refused', state: { ...state, error: NEW_TRANSFER_INVALID } });
  });

  it('refuses an edit with its own text and asks for the update otherwise', () => {
    const editing = openTransferEdit(closed, transferSide);
    expect(prepareTransferSubmit({ ...editing, amountText: '0' }, 'default')).toEqual({
      kind: 'refused',
      state: { ...editing, amountText: '0', error: EDIT_TRANSFER_INVALID },
    });
    expect(prepareTransferSubmit({ ...editing, amountText: '99', date: '2026-04-01' }, 'default')).toEqual({
      kind: 'update',
      linkId: 'link-1',
      amount: 99,
      date: '2026-04-01',
    });
  });

  it('shows the failure text of the kind of transfer and keeps the dialog open', () => {
    expect(finishTransferSubmit({ ...fresh(), amountText: '5' }, false)).toMatchObject({ open: true, error: NEW_TRANSFER_FAILED, amountText: '5' });
    expect(finishTransferSubmit(openTransferEdit(closed, transferSide), false)).toMatchObject({ open: true, error: EDIT_TRANSFER_FAILED });
  });

  it.each([
    ['a new transfer with target and amount', { amountText: '5' }, true],
    ['a blank amount', { amountText: '  ' }, false],
    ['no target', { amountText: '5', targetId: '' }, false],
  ])('enables the submit button for %s: %s', (_case, fields, enabled) => {
    expect(canSubmitTransfer({ ...fresh(), ...fields })).toBe(enabled);
  });
});
