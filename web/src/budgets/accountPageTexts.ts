// Texts and small rules of the budgets page.

export const ACCOUNT_NAME_MAX_LENGTH = 40;
export const RENAME_ERROR = 'Podaj unikalną nazwę konta.';

export function deleteAccountQuestion(name: string): string {
  return `Usunąć konto \u201e${name}\u201d wraz ze wszystkimi jego danymi?`;
}

/** "Utworzone " and the creation day in the Polish short form; a stored time that is not one shows no day. */
export function createdLabel(createdAt: unknown): string {
  const time = typeof createdAt === 'string' ? Date.parse(createdAt) : Number.NaN;
  if (Number.isNaN(time)) return 'Utworzone';
  return `Utworzone ${new Date(time).toLocaleDateString('pl-PL')}`;
}
