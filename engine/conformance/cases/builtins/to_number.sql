DECLARE
  PROCEDURE try(s VARCHAR2, fmt VARCHAR2) IS
  BEGIN
    IF fmt IS NULL THEN
      DBMS_OUTPUT.PUT_LINE(s || ' -> ' || TO_NUMBER(s));
    ELSE
      DBMS_OUTPUT.PUT_LINE(s || ' -> ' || TO_NUMBER(s, fmt));
    END IF;
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE(s || ' -> ' || SQLERRM);
  END;
BEGIN
  try('42', NULL);
  try('-3.50', NULL);
  try('.5', NULL);
  try('1,234.50', '9,999.99');
  try('$12.00', '$99.99');
  try('0012', '9999');
  try('abc', NULL);
  try('1.2.3', NULL);
END;
/
