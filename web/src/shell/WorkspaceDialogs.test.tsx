import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createElement, type ComponentType } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installAccountStorage, rawSetItem, uninstallAccountStorage } from '../foundation/storage';
import { AccountScopedRoot } from './AccountScopedRoot';
vi.mock('react-chartjs-2', () => import('../foundation/chartDoubles'));

// Which of the lazily fetched dialogs the application draws. A dialog drawn while closed needs
// its code at start, so the start screen would wait for modules it does not show.
const drawn = vi.hoisted(() => [] as string[]);
function recorded<P extends object>(name: string, Dialog: ComponentType<P>): ComponentType<P> {
  return (props: P) => {
    drawn.push(name);
    return createElement(Dialog, props);
  };
}
vi.mock('../budgets/TransferDialog', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../budgets/TransferDialog')>();
  return { ...actual, TransferDialog: recorded('transfer', actual.TransferDialog) };
});
vi.mock('../ledger/EntryEditDialog', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../ledger/EntryEditDialog')>();
  return { ...actual, EntryEditDialog: recorded('edit', actual.EntryEditDialog) };
});
vi.mock('../ledger/PresetDialog', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../ledger/PresetDialog')>();
  return { ...actual, PresetDialog: recorded('preset', actual.PresetDialog) };
});

const click = (name: string) => fireEvent.click(screen.getByRole('button', { name }));

beforeEach(() => {
  localStorage.clear();
  drawn.length = 0;
  rawSetItem(
    'kstv.accounts',
    JSON.stringify([
      { id: 'default', name: 'Moje konto', createdAt: '2025-01-01T00:00:00.000Z' },
      { id: 'b2', name: 'Wspólne', createdAt: '2025-01-02T00:00:00.000Z' },
    ]),
  );
  const today = new Date();
  const date = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, '0')}-10`;
  rawSetItem(
    '__kestavo_account__:default:kstv.txs',
    JSON.stringify([{ id: 1, amount: 50, desc: 'Zakupy', date, type: 'expense' }]),
  );
  rawSetItem('__kestavo_account__:default:desc_custom_presets', JSON.stringify(['Czynsz']));
  installAccountStorage();
});

afterEach(() => {
  cleanup();
  uninstallAccountStorage();
  localStorage.clear();
});

describe('workspace dialogs', () => {
  it('draws none of the closed dialogs on the start screen', () => {
    render(<AccountScopedRoot />);
    expect(screen.getByText('Zakupy')).toBeTruthy();
    expect(drawn).toEqual([]);
  });

  it.each([
    ['edit', 'Edytuj wpis Zakupy', 'Edytuj wpis', 'Anuluj'],
    ['transfer', 'Przelej między budżetami', 'Przelew między budżetami', 'Anuluj'],
  ])('draws the %s dialog once opened, with the focus inside, and gives the focus back on closing', async (name, opener, dialogName, closer) => {
    render(<AccountScopedRoot />);
    const button = screen.getByRole('button', { name: opener });
    button.focus();
    fireEvent.click(button);
    const dialog = screen.getByRole('dialog', { name: dialogName });
    expect(drawn).toContain(name);
    expect(dialog.contains(document.activeElement)).toBe(true);
    fireEvent.click(within(dialog).getByRole('button', { name: closer }));
    expect(screen.queryByRole('dialog', { name: dialogName })).toBeNull();
    // Given back once the change that closed it is over.
    await Promise.resolve();
    expect(document.activeElement).toBe(button);
  });

  it('draws the description dialog once a description without an amount is chosen', () => {
    render(<AccountScopedRoot />);
    click('Wybierz zapisany opis');
    fireEvent.click(screen.getByTitle('Czynsz'));
    const dialog = screen.getByRole('dialog', { name: 'Nowa transakcja' });
    expect(new Set(drawn)).toEqual(new Set(['preset']));
    expect(document.activeElement).toBe(within(dialog).getByRole('textbox', { name: 'Kwota opisu' }));
  });
});
