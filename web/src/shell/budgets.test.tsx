// The budgets page, the top bar's selector and transfers as the application wires them.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installAccountStorage, rawGetItem, rawKeys, rawSetItem, uninstallAccountStorage } from '../foundation/storage';
import { resetWriteGuard } from '../foundation/writeGuard';
import { AccountScopedRoot } from './AccountScopedRoot';
vi.mock('react-chartjs-2', () => import('../foundation/chartDoubles'));

const TWO_BUDGETS = JSON.stringify([
  { id: 'default', name: 'Moje konto', createdAt: '2025-01-01T00:00:00.000Z' },
  { id: 'b2', name: 'Wspólne', createdAt: '2025-01-02T00:00:00.000Z' },
]);

const title = () => screen.getByRole('heading', { level: 1 }).textContent;
const selector = () => screen.getByRole('button', { name: 'Wybierz aktywne konto' });
const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;
const rowTexts = () => Array.from(document.querySelectorAll('.history-row')).map((r) => r.textContent);
const rowActionTitles = () =>
  Array.from(document.querySelectorAll('.history-row-actions')).map((a) =>
    Array.from(a.querySelectorAll('button')).map((b) => b.getAttribute('title')),
  );

function openView(label: string) {
  fireEvent.click(within(document.querySelector('aside.sidebar') as HTMLElement).getByRole('button', { name: label }));
}

function chooseBudget(name: string) {
  fireEvent.click(selector());
  fireEvent.click(screen.getByRole('option', { name }));
}

async function answer(buttonText: 'OK' | 'Anuluj') {
  const dialog = await screen.findByRole('dialog', { name: /./ });
  await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: buttonText })));
}

async function transfer(amount: string) {
  fireEvent.click(button('Przelej między budżetami'));
  fireEvent.change(screen.getByLabelText('Kwota przelewu'), { target: { value: amount } });
  fireEvent.click(button('Przelej środki'));
}

function mount() {
  installAccountStorage();
  return render(<AccountScopedRoot />);
}

beforeEach(() => {
  localStorage.clear();
  resetWriteGuard();
});
afterEach(() => {
  cleanup();
  uninstallAccountStorage();
  localStorage.clear();
});

describe('budgets in the application', () => {
  it('creates a budget from the page, lists it in the selector and offers transfers from then on', () => {
    mount();
    expect(screen.queryByRole('button', { name: 'Przelej między budżetami' })).toBeNull();
    openView('Budżety');
    expect(title()).toBe('Budżety');
    fireEvent.change(screen.getByLabelText('Nazwa nowego konta'), { target: { value: '  Wspólne ' } });
    fireEvent.click(button('Dodaj konto'));
    fireEvent.click(selector());
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['Moje konto', 'Wspólne']);
    fireEvent.click(selector());
    openView('Pulpit');
    expect(button('Przelej między budżetami')).toBeTruthy();
  });

  it('shows a rename of the active budget in the selector at once', () => {
    mount();
    openView('Budżety');
    fireEvent.click(button('Zmień nazwę konta Moje konto'));
    fireEvent.change(screen.getByLabelText('Nowa nazwa konta Moje konto'), { target: { value: 'Dom' } });
    fireEvent.click(button('Zapisz nazwę'));
    expect(selector().textContent).toContain('Dom');
  });

  it('opens a budget chosen on the budgets page on its dashboard', () => {
    rawSetItem('kstv.accounts', TWO_BUDGETS);
    mount();
    openView('Budżety');
    fireEvent.click(button('Użyj konta'));
    expect(title()).toBe('Przegląd finansów');
    expect(selector().textContent).toContain('Wspólne');
    expect(rawGetItem('kstv.activeAccount')).toBe('b2');
  });

  it('moves money to another budget; the income there offers no buttons; the pair is undone from the expense', async () => {
    rawSetItem('kstv.accounts', TWO_BUDGETS);
    mount();
    await transfer('150,5');
    expect(screen.queryByRole('dialog', { name: 'Przelew między budżetami' })).toBeNull();
    expect(rowTexts()).toEqual([expect.stringMatching(/^-150\.50 zł\s*Przelew do: Wspólne.*\(Przelew między budżetami\)/)]);
    expect(rowActionTitles()).toEqual([['Edytuj przelew', 'Cofnij przelew']]);

    chooseBudget('Wspólne');
    expect(rowTexts()).toEqual([expect.stringMatching(/^\+150\.50 zł\s*Przelew z: Moje konto/)]);
    expect(rowActionTitles()).toEqual([[]]);
    chooseBudget('Moje konto');

    fireEvent.click(button('Cofnij przelew Przelew do: Wspólne'));
    await answer('OK');
    expect(rowTexts()).toEqual([]);
    expect(JSON.parse(rawGetItem('__kestavo_account__:b2:kstv.txs')!)).toEqual([]);
  });

  it('deletes a budget after its question; the transfer side left behind is deleted like any entry', async () => {
    rawSetItem(
      'kstv.accounts',
      JSON.stringify([...JSON.parse(TWO_BUDGETS), { id: 'b3', name: 'Wakacje', createdAt: '2025-01-03T00:00:00.000Z' }]),
    );
    mount();
    await transfer('20');
    openView('Budżety');
    fireEvent.click(button('Usuń konto Wspólne'));
    await answer('Anuluj');
    expect(rawKeys().filter((k) => k.startsWith('__kestavo_account__:b2:'))).toHaveLength(1);
    fireEvent.click(button('Usuń konto Wspólne'));
    await answer('OK');
    expect(rawKeys().filter((k) => k.startsWith('__kestavo_account__:b2:'))).toEqual([]);
    expect(screen.queryByRole('button', { name: 'Usuń konto Wspólne' })).toBeNull();

    openView('Pulpit');
    expect(rowActionTitles()).toEqual([['Usuń wpis']]);
    fireEvent.click(button('Usuń wpis Przelew do: Wspólne'));
    await answer('OK');
    expect(rowTexts()).toEqual([]);
  });
});
