BEGIN
  UPPER('x');
END;
/
