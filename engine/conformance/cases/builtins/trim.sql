-- TRIM's own syntax: the side keyword and the FROM clause are both optional.
BEGIN
  DBMS_OUTPUT.PUT_LINE('[' || TRIM('  x  ') || '][' || TRIM(LEADING 'x' FROM 'xxaxx') || '][' || TRIM(TRAILING 'x' FROM 'xxaxx') || '][' || TRIM(BOTH 'x' FROM 'xxaxx') || '][' || TRIM('x' FROM 'xxx') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TRIM(LEADING FROM '  a  ') || '][' || TRIM(TRAILING FROM '  a  ') || '][' || TRIM(BOTH FROM '  a  ') || ']');
END;
/
DECLARE
  s VARCHAR2(10) := 'xx';
BEGIN
  DBMS_OUTPUT.PUT_LINE(TRIM(s FROM 'xxaxx'));
EXCEPTION
  WHEN OTHERS THEN
    DBMS_OUTPUT.PUT_LINE(SQLERRM);
END;
/
