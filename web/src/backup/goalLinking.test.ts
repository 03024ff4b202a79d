import { describe, expect, it } from 'vitest';
import { goalCandidate, linkEntriesToGoals, matchKey } from './goalLinking';

const goals = [
  { id: 1, name: 'Dom' },
  { id: 2, name: 'Wakacje  w Grecji' },
  { id: 3, name: 'Samochód' },
  { id: '4', name: 'Rower' },
  { id: 0, name: 'Bez id' },
  { id: 5, name: '   ' },
  { id: 6, name: 'dom' }, // same key as "Dom": takes over its id, keeps its place
];

describe('goal keys', () => {
  it('ignores accents, case and runs of white space', () => {
    expect(matchKey('  Wakacje\t w  GRECJI ')).toBe('wakacje w grecji');
    expect(matchKey('Samochód Łódź')).toBe('samochod łodz'); // Ł has no decomposition
  });

  it.each([
    ['Cel: Dom', { key: 'dom', contribution: true }],
    ['cel - Dom (wypłata)', { key: 'dom', contribution: true }],
    ['CEL– Rower', { key: 'rower', contribution: true }],
    ['Cel Samochód', { key: 'samochod', contribution: true }],
    ['Celina', { key: 'celina', contribution: false }],
    ['Zakupy do domu', { key: 'zakupy do domu', contribution: false }],
    ['Dom ()', { key: 'dom ()', contribution: false }],
    ['(wypłata)', null],
    ['   ', null],
  ])('%s', (desc, expected) => {
    expect(goalCandidate(desc)).toEqual(expected);
  });
});

describe('linking imported entries to goals', () => {
  it.each([
    ['Cel: dom (wypłata)', 6],
    ['Cel: Wakacje w Grecji', 2],
    ['Cel: Wakacje', 2], // a contribution contained in a goal name
    ['Cel: Samochod', 3],
    ['Cel: Rower miejski', 4], // a goal name contained in the contribution
    ['Dom', 6], // a whole description equal to a goal name
    ['Rower (serwis)', 4],
    ['Zakupy do domu', undefined], // no containment outside contributions
    ['Celina', undefined],
    ['Cel: Bez id', undefined],
    ['', undefined],
  ])('%s → goal %s', (desc, goalId) => {
    const [entry] = linkEntriesToGoals<{ desc: string; linkedGoalId?: number }>([{ desc }], goals);
    expect(entry.linkedGoalId).toBe(goalId);
  });

  it('keeps an existing link and leaves entries alone when no goal can be matched', () => {
    expect(linkEntriesToGoals([{ desc: 'Cel: Dom', linkedGoalId: 99 }], goals)).toEqual([{ desc: 'Cel: Dom', linkedGoalId: 99 }]);
    expect(linkEntriesToGoals([{ desc: 'Cel: Dom' }], [{ id: 0, name: 'Dom' }, null, 'x'])).toEqual([{ desc: 'Cel: Dom' }]);
  });
});
