import { describe, expect, it } from 'vitest';
import { createdLabel, deleteAccountQuestion } from './accountPageTexts';

describe('budgets page texts', () => {
  it('asks with Polish quotation marks around the name', () => {
    expect(deleteAccountQuestion('Wspólne')).toBe('Usunąć konto \u201eWspólne\u201d wraz ze wszystkimi jego danymi?');
  });

  it.each([
    // late evening UTC is already the next day in Warsaw
    ['2025-03-01T23:30:00.000Z', 'Utworzone 2.03.2025'],
    ['2025-12-24T09:00:00.000Z', 'Utworzone 24.12.2025'],
    ['not a time', 'Utworzone'],
    [undefined, 'Utworzone'],
  ])('labels the creation time %j', (createdAt, label) => {
    expect(createdLabel(createdAt)).toBe(label);
  });
});
