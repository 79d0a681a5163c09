DECLARE
  f VARCHAR2(30) := 'YYYY-MM-DD HH24:MI:SS';
  PROCEDURE try(s VARCHAR2, fmt VARCHAR2) IS
    d DATE;
  BEGIN
    d := TO_DATE(s, fmt);
    DBMS_OUTPUT.PUT_LINE(s || ' -> ' || TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS'));
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE(s || ' -> ' || SQLERRM);
  END;
BEGIN
  try('2024-02-29', 'YYYY-MM-DD');
  try('2024/01/15', 'YYYY-MM-DD');
  try('  2024-01-15', 'YYYY-MM-DD');
  try('5-mar-2024', 'DD-MON-YYYY');
  try('15 March 2024', 'DD MONTH YYYY');
  try('2024-03-05 14:07:09', f);
  try('03/05/2024 02:07 PM', 'MM/DD/YYYY HH:MI AM');
  try('2024-02-30', 'YYYY-MM-DD');
  try('2023-02-29', 'YYYY-MM-DD');
  try('2024-13-01', 'YYYY-MM-DD');
  try('2024-01-32', 'YYYY-MM-DD');
  try('2024-01-01 25', 'YYYY-MM-DD HH24');
  try('01-FOO-2024', 'DD-MON-YYYY');
END;
/
