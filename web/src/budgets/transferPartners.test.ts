import { describe, expect, it } from 'vitest';
import type { Entry } from '../foundation/records';
import { createTransferLinkScanner, orphanTransferLinks } from './transferPartners';
import { entriesKeyOf } from './transfers';
import { account, budgetsStorage } from './testBudgetStorage';

const side = (id: number, link: string, type: Entry['type']): Entry => ({
  id,
  amount: 20,
  desc: 'Przelew',
  date: '2026-03-02',
  type,
  linkedTransferId: link,
});

// The active budget "default" holds both kinds of side; "w1" and "w2" hold partners.
const active: Entry[] = [
  side(1, 'paired', 'expense'),
  side(2, 'partner-deleted', 'expense'),
  side(3, 'imported-alone', 'income'),
  side(4, 'three', 'expense'),
  side(5, 'twice-here', 'expense'),
  side(6, 'twice-here', 'income'),
  { id: 7, amount: 1, date: '2026-03-02', type: 'expense' },
];

function storage(extra: Record<string, string> = {}) {
  return budgetsStorage([account('default', 'Moje konto'), account('w1', 'Wspólne'), account('w2', 'Wakacje')], {
    [entriesKeyOf('default')]: 'not read: the active budget counts from memory',
    [entriesKeyOf('w1')]: JSON.stringify([side(11, 'paired', 'income'), side(12, 'three', 'income')]),
    [entriesKeyOf('w2')]: JSON.stringify([side(21, 'three', 'income')]),
    // a deleted budget's keys would not be listed
    [entriesKeyOf('gone')]: JSON.stringify([side(31, 'partner-deleted', 'income')]),
    ...extra,
  });
}

describe('orphanTransferLinks', () => {
  it('marks exactly the sides whose link no other entry in any budget carries', () => {
    const scanner = createTransferLinkScanner(storage());
    const orphans = orphanTransferLinks(active, scanner.countOtherBudgets('default'));
    expect([...orphans].sort()).toEqual(['imported-alone', 'partner-deleted']);
  });

  it('marks none while another budget list cannot be read', () => {
    const scanner = createTransferLinkScanner(storage({ [entriesKeyOf('w2')]: '{"a":1}' }));
    expect(scanner.countOtherBudgets('default')).toBeNull();
    expect(orphanTransferLinks(active, null).size).toBe(0);
  });

  it('sees a change of a stored list on the next check', () => {
    const s = storage();
    const scanner = createTransferLinkScanner(s);
    expect(orphanTransferLinks(active, scanner.countOtherBudgets('default')).has('paired')).toBe(false);
    s.data.set(entriesKeyOf('w1'), '[]');
    expect(orphanTransferLinks(active, scanner.countOtherBudgets('default')).has('paired')).toBe(true);
    s.data.delete(entriesKeyOf('w1'));
    expect(orphanTransferLinks(active, scanner.countOtherBudgets('default')).has('paired')).toBe(true);
  });
});
