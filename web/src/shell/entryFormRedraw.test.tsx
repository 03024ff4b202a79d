// The entry form is left as it is by what does not concern it: a month switch, another entry's
// deletion, a change of the history's filters.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppShell } from './AppShell';

vi.mock('../foundation/DialogHost', () => ({ DialogHost: () => null }));
vi.mock('react-chartjs-2', () => ({ Bar: () => null, Pie: () => null }));
// The form's own drawing shows in its tag picker, which each drawing hands a new callback.
const formDraws = vi.hoisted(() => ({ count: 0 }));
vi.mock('../tags/TagMultiSelect', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../tags/TagMultiSelect')>();
  return {
    ...actual,
    TagMultiSelect: (props: Parameters<typeof actual.TagMultiSelect>[0]) => {
      if (props.className === 'entry-form-tags') formDraws.count += 1;
      return actual.TagMultiSelect(props);
    },
  };
});

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2025, 2, 15, 12, 0, 0));
  window.localStorage.clear();
  window.localStorage.setItem('kstv.accounts', JSON.stringify([
    { id: 'default', name: 'Główny', createdAt: '2025-01-01T00:00:00.000Z' },
    { id: 'b2', name: 'Wspólne', createdAt: '2025-01-01T00:00:00.000Z' },
  ]));
  window.localStorage.setItem('kstv.txs', JSON.stringify([{ id: 1, amount: 5, desc: 'Stary', date: '2025-03-02', type: 'income' }]));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the entry form in the application', () => {
  it('is not drawn again by a month switch, and is by typing into it', () => {
    render(
      <AppShell activeAccountId="default" onSwitchAccount={() => {}} disableEntryAnimation={false} sidebarExpanded={false} setSidebarExpanded={() => {}} />,
    );
    expect(screen.getByText(/Przelej między budżetami/)).toBeTruthy();
    const draws = formDraws.count;
    fireEvent.click(screen.getByRole('button', { name: 'Poprzedni miesiąc' }));
    fireEvent.click(screen.getByRole('button', { name: 'Następny miesiąc' }));
    expect(formDraws.count).toBe(draws);
    fireEvent.change(screen.getByRole('textbox', { name: 'Kwota transakcji' }), { target: { value: '3' } });
    expect(formDraws.count).toBeGreaterThan(draws);
  });
});
